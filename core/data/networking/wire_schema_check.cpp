#include "core/data/networking/wire_schema_check.h"

#include "core/data/networking/network_cache.h"
#include "core/data/sources/local/preference_store.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

QCoro::Task<> checkWireSchema(NetworkCache& cache, PreferenceStore& preferences) {
  const QString key = QStringLiteral("cache.schema_version");
  const std::optional<qint64> stored = preferences.getInt(key);
  if (stored == wireSchemaVersion) co_return;
  co_await cache.clear();
  if (cache.usesMemoryFallback()) co_return;
  co_await preferences.setInt(key, wireSchemaVersion);
  // A fresh profile records the version without a word: only answers of another schema go.
  if (stored && *stored < wireSchemaVersion) {
    logInfo(QStringLiteral("Network cache cleared: wire schema bumped from %1 to %2")
                .arg(*stored)
                .arg(wireSchemaVersion));
  } else if (stored) {
    logInfo(QStringLiteral("Network cache cleared: wire schema %1 is newer than this build's %2")
                .arg(*stored)
                .arg(wireSchemaVersion));
  }
}

}  // namespace lyrette
