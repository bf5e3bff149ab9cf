#include "core/data/sources/local/draft_store.h"
#include "core/data/models/json_fwd.h"
#include "core/data/models/json_text.h"

#include "core/data/sources/local/cache_database.h"
#include "core/utils/errors/crash_reporter.h"
#include "core/utils/logging/logger.h"

#include <nlohmann/json.hpp>

namespace lyrette {

namespace {

const QString deleteDraft = QStringLiteral("DELETE FROM draft_entries WHERE key = ?");

void warn(const QString& what, const std::exception_ptr& error) {
  logWarning(QStringLiteral("[DraftStore] %1: %2").arg(what, describeError(error)));
}

// Drafts are disposable, bugs are not: a logic error is never swallowed.
void rethrowProgrammingError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::logic_error&) {
    throw;
  } catch (...) {
  }
}

}  // namespace

DatabaseDraftStore::DatabaseDraftStore(std::shared_ptr<CacheDatabase> database, const Clock& clock)
    : _database(std::move(database)), _clock(clock) {}

namespace {

QCoro::Task<std::optional<Json>> loadOrDrop(std::shared_ptr<CacheDatabase> database, QString key) {
  auto reading = database->run<std::optional<DraftEntry>>([key](SqlConnection& c) {
    std::optional<DraftEntry> found;
    c.query(QStringLiteral("SELECT * FROM draft_entries WHERE key = ? LIMIT 1"), {key},
            [&](const SqlRow& row) { found = DraftEntry::fromRow(row); });
    return found;
  });
  const auto entry = co_await std::move(reading);
  if (!entry) co_return std::nullopt;
  if (entry->schemaVersion == DatabaseDraftStore::payloadVersion) {
    // The parser's message quotes the text around the fault, which is the user's note.
    std::optional<Json> draft = parseJsonText(entry->payload.toUtf8());
    if (!draft) {
      throw std::runtime_error(QStringLiteral("the stored draft (%1 characters) is not valid JSON")
                                   .arg(entry->payload.size())
                                   .toStdString());
    }
    if (!draft->is_object()) throw std::runtime_error("the stored draft is not a JSON object");
    co_return draft;
  }
  // A shape this version cannot read: the draft is of no use any more.
  auto dropping = database->run<void>([key](SqlConnection& c) { c.execute(deleteDraft, {key}); });
  co_await std::move(dropping);
  co_return std::nullopt;
}

}  // namespace

// GCC 12 destroys a capturing lambda twice when it is a temporary of a co_await expression:
// each statement is made into a task first, and the task is awaited on its own.
QCoro::Task<std::optional<Json>> DatabaseDraftStore::load(QString key) {
  std::optional<Json> draft;
  std::exception_ptr failure;
  try {
    auto loading = loadOrDrop(_database, key);
    draft = co_await std::move(loading);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return draft;
  rethrowProgrammingError(failure);
  warn(QStringLiteral("Failed to load draft %1").arg(key), failure);
  co_return std::nullopt;
}

QCoro::Task<> DatabaseDraftStore::save(QString key, Json draft) {
  DraftEntriesCompanion row{key, QString::fromStdString(draft.dump()), payloadVersion,
                            _clock.now()};
  std::exception_ptr failure;
  try {
    auto saving = _database->run<void>([row = std::move(row)](SqlConnection& c) {
      row.upsert(c);
      // Keep this draft and the newest others; within one second, later keys go first.
      c.execute(QStringLiteral("DELETE FROM draft_entries WHERE key IN ("
                               "SELECT key FROM draft_entries WHERE key <> ?1 "
                               "ORDER BY updated_at DESC, key ASC LIMIT -1 OFFSET ?2)"),
                {*row.key, qint64(maxDrafts - 1)});
    });
    co_await std::move(saving);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  rethrowProgrammingError(failure);
  // The caller is not told: a lost draft costs a retyped note, never a failed send.
  warn(QStringLiteral("Failed to save draft %1").arg(key), failure);
}

QCoro::Task<> DatabaseDraftStore::clear(QString key) {
  std::exception_ptr failure;
  try {
    auto clearing =
        _database->run<void>([key](SqlConnection& c) { c.execute(deleteDraft, {key}); });
    co_await std::move(clearing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  rethrowProgrammingError(failure);
  warn(QStringLiteral("Failed to clear draft %1").arg(key), failure);
}

QCoro::Task<> DatabaseDraftStore::clearAll() {
  std::exception_ptr failure;
  try {
    auto clearing = _database->run<void>(
        [](SqlConnection& c) { c.execute(QStringLiteral("DELETE FROM draft_entries")); });
    co_await std::move(clearing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  rethrowProgrammingError(failure);
  warn(QStringLiteral("Failed to clear drafts"), failure);
  // Drafts left on disk may belong to the account being wiped.
  co_await _database->markWipePending(CacheDatabase::Table::draftEntries);
}

}  // namespace lyrette
