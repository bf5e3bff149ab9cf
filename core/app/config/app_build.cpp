#include "core/app/config/app_build.h"

#include "core/app/build_info.h"
#include "core/data/models/json_fields.h"

namespace lyrette {

AppBuild AppBuild::current() {
  return AppBuild{QString::fromLatin1(BuildInfo::commitId), QString::fromLatin1(BuildInfo::builtAt)};
}

std::optional<QDateTime> AppBuild::builtAtLocal() const {
  return jsonfields::parseDateTime(builtAt.toStdString(), DateReading::toLocal);
}

}  // namespace lyrette
