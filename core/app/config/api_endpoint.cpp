#include "core/app/config/api_endpoint.h"

#include "core/mock/mock_origin.h"
#include "core/utils/build_info.h"

namespace lyrette::ApiEndpoint {

namespace {
QString httpsOrigin(const char* host) {
  return QStringLiteral("https://") + QString::fromUtf8(host);
}
}  // namespace

QString production() {
  return httpsOrigin(BuildInfo::apiHost) + QStringLiteral("/api");
}

QString mockOrigin() {
  return MockOrigin::url();
}

QString baseUrl(AppEnvironment environment) {
  return environment == AppEnvironment::mock ? mockOrigin() + QStringLiteral("/api") : production();
}

}  // namespace lyrette::ApiEndpoint
