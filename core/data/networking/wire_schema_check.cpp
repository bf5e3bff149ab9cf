#include "core/data/networking/wire_schema_check.h"

#include "core/data/networking/network_cache.h"
#include "core/data/sources/local/preference_store.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

QCoro::Task<> checkWireSchema(NetworkCache& cache, PreferenceStore& preferences) {
  const QString key = QStringLiteral("cache.schema_version");
  if (preferences.getInt(key) == wireSchemaVersion) co_return;
  co_await cache.clear();
  if (cache.usesMemoryFallback()) co_return;
  co_await preferences.setInt(key, wireSchemaVersion);
  logInfo(QStringLiteral("Network cache cleared: wire schema bumped to %1").arg(wireSchemaVersion));
}

}  // namespace lyrette
