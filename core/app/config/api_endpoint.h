#pragma once

#include "core/app/config/app_environment.h"

#include <QString>

namespace lyrette {

// Where the REST client sends its requests; both hosts come with the build.
namespace ApiEndpoint {

// "https://<API host>/api".
QString production();
// The mock environment's origin (MockOrigin::url).
QString mockOrigin();
// The REST client's base URL in the environment: ends in "/api", no trailing slash.
QString baseUrl(AppEnvironment environment);

}  // namespace ApiEndpoint

}  // namespace lyrette
