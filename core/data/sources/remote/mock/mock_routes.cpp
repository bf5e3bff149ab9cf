#include "core/data/sources/remote/mock/mock_backend.h"
#include "core/data/sources/remote/mock/mock_content_routes.h"

namespace lyrette {

std::vector<MockRoute> _buildRoutes() {
  using namespace std::chrono_literals;
  namespace content = MockContentRoutes;
  std::vector<MockRoute> routes;
  routes.reserve(39);
  const auto add = [&routes](const char* method, const char* pattern,
                             std::chrono::milliseconds latency, MockRouteHandler handler) {
    routes.emplace_back(QString::fromLatin1(method), QString::fromLatin1(pattern), latency,
                        std::move(handler));
  };
  add("GET", "/tracks/v1/search", 700ms, content::searchTracks);
  return routes;
}

}  // namespace lyrette
