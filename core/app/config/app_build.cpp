#include "core/app/config/app_build.h"

#include "core/app/build_stamp.h"
#include "core/data/models/json_fields.h"

namespace lyrette {

AppBuild AppBuild::current() {
  return AppBuild{QString::fromLatin1(BuildStamp::commitId),
                  QString::fromLatin1(BuildStamp::builtAt)};
}

std::optional<QDateTime> AppBuild::builtAtLocal() const {
  return jsonfields::parseDateTime(builtAt.toStdString(), DateReading::toLocal);
}

}  // namespace lyrette
