#pragma once

#include <QLatin1String>
#include <QString>

namespace lyrette {

// The placeholder origin of the mock environment: https on a host that no network resolves
// (".invalid" is reserved for exactly that). The REST client's base URL there is this origin
// followed by "/api"; the mock's platform logos, avatar files and upload slots live on it too.
inline constexpr QLatin1String kMockOrigin{"https://mock.lyrette.invalid"};

// The origin followed by a path that begins with "/".
inline QString mockOriginUrl(QLatin1String path) { return kMockOrigin + path; }
inline QString mockOriginUrl(const QString& path) { return kMockOrigin + path; }

}  // namespace lyrette
