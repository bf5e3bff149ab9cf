#include "core/app/config/app_build.h"

#include "core/app/build_stamp.h"
#include "core/data/models/json_fields.h"
#include "core/utils/build_info.h"

namespace lyrette {

AppBuild AppBuild::current() {
  return AppBuild{QString::fromLatin1(BuildStamp::commitId),
                  QString::fromLatin1(BuildStamp::builtAt)};
}

std::optional<QDateTime> AppBuild::builtAtLocal() const {
  return jsonfields::parseDateTime(builtAt.toStdString(), DateReading::toLocal);
}

QString appVersionText() {
  return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(BuildInfo::version),
                                       QString::fromUtf8(BuildInfo::buildNumber));
}

}  // namespace lyrette
