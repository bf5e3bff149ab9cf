#include "core/app/config/api_endpoint.h"

#include "core/app/build_info.h"

namespace lyrette::ApiEndpoint {

namespace {
QString httpsOrigin(const char* host) { return QStringLiteral("https://") + QString::fromUtf8(host); }
}  // namespace

QString production() { return httpsOrigin(BuildInfo::apiHost) + QStringLiteral("/api"); }

QString mockOrigin() { return httpsOrigin(BuildInfo::mockHost); }

QString baseUrl(AppEnvironment environment) {
  return environment == AppEnvironment::mock ? mockOrigin() + QStringLiteral("/api") : production();
}

}  // namespace lyrette::ApiEndpoint
