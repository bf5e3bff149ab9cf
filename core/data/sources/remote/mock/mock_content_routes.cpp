#include "core/data/sources/remote/mock/mock_content_routes.h"

#include "core/data/models/json_fields.h"
#include "core/data/sources/remote/mock/mock_catalog.h"
#include "core/data/sources/remote/mock/mock_world.h"

namespace lyrette {

namespace {

template <typename Records>
Json::array_t jsonOf(const Records& records) {
  Json::array_t items;
  items.reserve(std::size_t(records.size()));
  for (const auto& record : records) items.push_back(record.toJson());
  return items;
}

MockRouteResponse page(Json::array_t items, const MockRouteRequest& request) {
  return {200, _pageEnvelope(std::move(items), request)};
}

}  // namespace

namespace MockContentRoutes {

MockRouteResponse searchTracks(MockWorld&, const MockRouteRequest& request) {
  const QString q = request.query.value(QStringLiteral("q")).trimmed();
  if (q.size() < 2) return _invalid(QStringLiteral("q must be at least 2 characters"));
  return page(jsonOf(MockCatalog::searchTracks(q)), request);
}

}  // namespace MockContentRoutes

}  // namespace lyrette
