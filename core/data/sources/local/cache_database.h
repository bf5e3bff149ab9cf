#pragma once

#include "core/data/sources/local/sql/sql_worker.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace lyrette {

// One stored HTTP answer (a row of "http_cache_entries").
struct HttpCacheEntry {
  QString key;
  int statusCode = 0;
  QByteArray body;
  QString headers;  // JSON object of header name to value
  std::optional<QString> reasonPhrase;
  std::optional<qint64> contentLength;
  bool isRedirect = false;
  bool persistentConnection = true;
  QDateTime cachedAt;

  static HttpCacheEntry fromRow(const SqlRow& row);
  bool operator==(const HttpCacheEntry&) const = default;
};

// One composer draft (a row of "draft_entries").
struct DraftEntry {
  QString key;
  QString payload;  // JSON text
  int schemaVersion = 0;
  QDateTime updatedAt;

  static DraftEntry fromRow(const SqlRow& row);
  bool operator==(const DraftEntry&) const = default;
};

// Insert-or-update value sets: a column left absent takes its default on insert and keeps
// its value on update. "key", "status_code", "body" and "headers" are required on insert.
struct HttpCacheEntriesCompanion {
  std::optional<QString> key;
  std::optional<int> statusCode;
  std::optional<QByteArray> body;
  std::optional<QString> headers;
  std::optional<std::optional<QString>> reasonPhrase;
  std::optional<std::optional<qint64>> contentLength;
  std::optional<bool> isRedirect;
  std::optional<bool> persistentConnection;
  std::optional<QDateTime> cachedAt;

  static HttpCacheEntriesCompanion of(const HttpCacheEntry& entry);
  // Inserts the row, or updates the present columns of the row with the same key.
  void upsert(SqlConnection& connection) const;
};

// "key", "payload" and "schema_version" are required on insert.
struct DraftEntriesCompanion {
  std::optional<QString> key;
  std::optional<QString> payload;
  std::optional<int> schemaVersion;
  std::optional<QDateTime> updatedAt;

  void upsert(SqlConnection& connection) const;
};

// The application's one SQLite database ("network_cache.sqlite"): the HTTP response cache and
// the composer drafts, both disposable. Opening starts at construction on the SQL worker; the
// schema is created or upgraded before the first statement runs, and statements issued
// earlier wait for it. Failures reach the statement that needed the database; nothing retries.
class CacheDatabase {
 public:
  static constexpr int schemaVersion = 5;

  explicit CacheDatabase(QString path);
  CacheDatabase(const CacheDatabase&) = delete;
  CacheDatabase& operator=(const CacheDatabase&) = delete;

  // "<XDG data>/lyrette/network_cache.sqlite": private to the user, like the preferences.
  static QString defaultPath();
  const QString& path() const { return _path; }

  template <typename T>
  QCoro::Task<T> run(std::function<T(SqlConnection&)> work) {
    return _worker->run<T>(std::move(work));
  }

  enum class Table { httpCacheEntries, draftEntries };

  // Leaves a mark beside the file that makes the next opening empty the table before anything
  // is read: for a wipe that could not reach the database. Never throws; false when the mark
  // could not be written either.
  QCoro::Task<bool> markWipePending(Table table);

  // Creates the schema in an empty database or upgrades an older one to schemaVersion.
  static void migrate(SqlConnection& connection);

 private:
  QString _path;
  std::unique_ptr<SqlWorker> _worker;
};

}  // namespace lyrette
