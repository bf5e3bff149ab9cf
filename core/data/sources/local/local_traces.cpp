#include "core/data/sources/local/local_traces.h"

#include "core/data/networking/fenced_cache.h"
#include "core/data/networking/network_cache.h"
#include "core/data/sources/local/draft_store.h"
#include "core/data/sources/local/preference_store.h"
#include "core/utils/errors/app_exception.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

QStringList LocalTraces::featureTraceKeys() {
  return {QStringLiteral("composer.sendCounts"), QStringLiteral("mail.readingPlaces"),
          QStringLiteral("lastfm.awaiting"), QStringLiteral("library.arrivalsMark")};
}

QString LocalTraces::ownerKey() {
  return QStringLiteral("traces.owner");
}

LocalTraces::LocalTraces(std::shared_ptr<NetworkCache> networkCache,
                         std::shared_ptr<DraftStore> drafts,
                         std::shared_ptr<PreferenceStore> preferences, QStringList traceKeys,
                         std::vector<Forgetter> forgetters)
    : _fence(FencedCache::over(networkCache)),
      _drafts(std::move(drafts)),
      _preferences(std::move(preferences)),
      _traceKeys(std::move(traceKeys)),
      _forgetters(std::move(forgetters)) {}

namespace {

QCoro::Task<> removePreference(std::shared_ptr<PreferenceStore> preferences, QString key) {
  auto removing = preferences->remove(key);
  const bool removed = co_await std::move(removing);
  if (!removed) {
    throw AppException(QStringLiteral("[LocalTraces] Could not remove the preference %1").arg(key));
  }
}

// The whole wipe over copies of what it needs: it may outlive the traces that started it (an
// app torn down mid-wipe), and then finishes against the stores it holds, never a dead owner.
QCoro::Task<> wipeAll(std::shared_ptr<FencedCache> fence, std::shared_ptr<DraftStore> drafts,
                      std::shared_ptr<PreferenceStore> preferences, QStringList traceKeys,
                      std::vector<LocalTraces::Forgetter> forgetters) {
  // Through the fence, so that answers still in flight are not stored afterwards.
  auto clearingCache = fence->clear();
  co_await std::move(clearingCache);
  auto clearingDrafts = drafts->clearAll();
  co_await std::move(clearingDrafts);
  for (const QString& key : std::as_const(traceKeys)) {
    auto removing = removePreference(preferences, key);
    co_await std::move(removing);
  }
  for (const LocalTraces::Forgetter& forget : forgetters) {
    auto forgetting = forget();
    co_await std::move(forgetting);
  }
  auto removingOwner = removePreference(preferences, LocalTraces::ownerKey());
  co_await std::move(removingOwner);
}

}  // namespace

// Every task is made in a statement of its own and then awaited: GCC 12 mishandles
// temporaries inside co_await expressions.
QCoro::Task<> LocalTraces::claim(QString userId) {
  if (_preferences->getString(ownerKey()) == userId) co_return;
  logInfo(QStringLiteral("[LocalTraces] Owner changed, wiping local traces"));
  const std::shared_ptr<PreferenceStore> preferences = _preferences;
  auto wiping = wipe();
  co_await std::move(wiping);
  // This object may be gone by now: only the copies are used.
  auto recording = preferences->setString(ownerKey(), userId);
  co_await std::move(recording);
}

QCoro::Task<> LocalTraces::wipe() {
  return wipeAll(_fence, _drafts, _preferences, _traceKeys, _forgetters);
}

}  // namespace lyrette
