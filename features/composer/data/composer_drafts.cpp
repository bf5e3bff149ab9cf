#include "features/composer/data/composer_drafts.h"

#include "core/data/sources/local/draft_store.h"
#include "core/utils/logging/logger.h"

#include <nlohmann/json.hpp>

namespace lyrette {

ComposerDrafts::ComposerDrafts(std::shared_ptr<DraftStore> store) : _store(std::move(store)) {}

QString ComposerDrafts::keyFor(const ComposerIntent& intent) {
  if (intent.replyToShareId) return QStringLiteral("composer:reply:") + *intent.replyToShareId;
  if (intent.originShareId) return QStringLiteral("composer:forward:") + *intent.originShareId;
  if (intent.shared) return QStringLiteral("composer:shared:") + intent.url.value_or(QString());
  if (intent.toSelf) return QStringLiteral("composer:self");
  if (intent.recipientId) return QStringLiteral("composer:to:") + *intent.recipientId;
  return QStringLiteral("composer:blank");
}

// The store is held by each call, so a call outlives the composer that started it.
QCoro::Task<std::optional<ComposerDraft>> ComposerDrafts::load(ComposerIntent intent) {
  const auto store = _store;
  const QString key = keyFor(intent);
  const auto stored = co_await store->load(key);
  if (!stored) co_return std::nullopt;
  QString error;
  try {
    co_return ComposerDraft::fromJson(*stored);
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  } catch (...) {
    error = QStringLiteral("unknown error");
  }
  logWarning(QStringLiteral("[DraftStore] Draft %1 has an unknown shape, dropping it: %2")
                 .arg(key, error));
  co_await store->clear(key);
  co_return std::nullopt;
}

QCoro::Task<> ComposerDrafts::save(ComposerIntent intent, ComposerDraft draft) {
  const auto store = _store;
  co_await store->save(keyFor(intent), draft.toJson());
}

QCoro::Task<> ComposerDrafts::clear(ComposerIntent intent) {
  const auto store = _store;
  co_await store->clear(keyFor(intent));
}

}  // namespace lyrette
