#include "core/data/sources/local/cache_database.h"

#include "core/utils/logging/logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

#include <mutex>
#include <utility>
#include <vector>

namespace lyrette {

namespace {

const char* const createHttpCacheEntries = R"sql(
CREATE TABLE IF NOT EXISTS "http_cache_entries" (
  "key" TEXT NOT NULL,
  "status_code" INTEGER NOT NULL,
  "body" BLOB NOT NULL,
  "headers" TEXT NOT NULL,
  "reason_phrase" TEXT NULL,
  "content_length" INTEGER NULL,
  "is_redirect" INTEGER NOT NULL DEFAULT 0 CHECK ("is_redirect" IN (0, 1)),
  "persistent_connection" INTEGER NOT NULL DEFAULT 1 CHECK ("persistent_connection" IN (0, 1)),
  "cached_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)),
  PRIMARY KEY ("key"));
)sql";

const char* const createCachedAtIndex =
    "CREATE INDEX IF NOT EXISTS idx_http_cache_cached_at ON http_cache_entries(cached_at);";

const char* const createDraftEntries = R"sql(
CREATE TABLE IF NOT EXISTS "draft_entries" (
  "key" TEXT NOT NULL,
  "payload" TEXT NOT NULL,
  "schema_version" INTEGER NOT NULL,
  "updated_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)),
  PRIMARY KEY ("key"));
)sql";

using Columns = std::vector<std::pair<const char*, SqlValue>>;

// Column names are our own constants; only the values come from outside, and they are bound.
void upsertRow(SqlConnection& connection, const char* table, const Columns& columns) {
  QString names, marks, updates;
  SqlValues values;
  for (const auto& [name, value] : columns) {
    const QString quoted = QStringLiteral("\"%1\"").arg(QLatin1String(name));
    if (!names.isEmpty()) {
      names += QLatin1Char(',');
      marks += QLatin1Char(',');
    }
    names += quoted;
    marks += QLatin1Char('?');
    if (qstrcmp(name, "key") != 0) {
      if (!updates.isEmpty()) updates += QLatin1Char(',');
      updates += quoted + QStringLiteral(" = excluded.") + quoted;
    }
    values.push_back(value);
  }
  QString sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3) ON CONFLICT (\"key\") DO ")
                    .arg(QLatin1String(table), names, marks);
  sql += updates.isEmpty() ? QStringLiteral("NOTHING") : QStringLiteral("UPDATE SET ") + updates;
  connection.execute(sql, values);
}

SqlValue optionalText(const std::optional<QString>& value) {
  return value ? SqlValue(*value) : SqlValue(nullptr);
}

SqlValue optionalInteger(const std::optional<qint64>& value) {
  return value ? SqlValue(*value) : SqlValue(nullptr);
}

struct WipeMark {
  CacheDatabase::Table table;
  const char* suffix;
  const char* deleteAll;
};

const WipeMark wipeMarks[] = {
    {CacheDatabase::Table::httpCacheEntries, "-wipe-http_cache_entries",
     "DELETE FROM http_cache_entries"},
    {CacheDatabase::Table::draftEntries, "-wipe-draft_entries", "DELETE FROM draft_entries"},
};

QString wipeMarkPath(const QString& path, CacheDatabase::Table table) {
  for (const WipeMark& mark : wipeMarks) {
    if (mark.table == table) return path + QLatin1String(mark.suffix);
  }
  Q_UNREACHABLE();
}

void setSqliteTemporaryDirectory() {
  static std::once_flag once;
  std::call_once(once, [] {
    sqlite3_temp_directory = sqlite3_mprintf("%s", QDir::tempPath().toUtf8().constData());
  });
}

// The folder and the file are the user's alone: the rows hold personal answers.
void prepareFile(const QString& path) {
  const QFileInfo info(path);
  QDir().mkpath(info.absolutePath());
  QFile::setPermissions(info.absolutePath(),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (!info.exists()) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.close();
  }
  if (info.isFile() || !info.exists()) {
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  }
}

void open(SqlConnection& connection, const QString& path) {
  // SQLite would take an empty name for a private temporary database, and the folder of an
  // empty path is the working directory, whose mode must not change.
  if (path.isEmpty()) throw SqlException(SQLITE_CANTOPEN, QStringLiteral("no database path"));
  setSqliteTemporaryDirectory();
  prepareFile(path);
  connection.open(path);
  CacheDatabase::migrate(connection);
  for (const WipeMark& mark : wipeMarks) {
    const QString markPath = path + QLatin1String(mark.suffix);
    if (!QFile::exists(markPath)) continue;
    connection.script(mark.deleteAll);
    QFile::remove(markPath);
    logInfo(QStringLiteral("[CacheDatabase] Finished a wipe left pending by the last run"));
  }
}

}  // namespace

HttpCacheEntry HttpCacheEntry::fromRow(const SqlRow& row) {
  HttpCacheEntry entry;
  entry.key = row.text(row.column(QStringLiteral("key")));
  entry.statusCode = int(row.integer(row.column(QStringLiteral("status_code"))));
  entry.body = row.blob(row.column(QStringLiteral("body")));
  entry.headers = row.text(row.column(QStringLiteral("headers")));
  const int reason = row.column(QStringLiteral("reason_phrase"));
  if (!row.isNull(reason)) entry.reasonPhrase = row.text(reason);
  const int length = row.column(QStringLiteral("content_length"));
  if (!row.isNull(length)) entry.contentLength = row.integer(length);
  entry.isRedirect = row.integer(row.column(QStringLiteral("is_redirect"))) != 0;
  entry.persistentConnection =
      row.integer(row.column(QStringLiteral("persistent_connection"))) != 0;
  entry.cachedAt = fromEpochSeconds(row.integer(row.column(QStringLiteral("cached_at"))));
  return entry;
}

DraftEntry DraftEntry::fromRow(const SqlRow& row) {
  DraftEntry entry;
  entry.key = row.text(row.column(QStringLiteral("key")));
  entry.payload = row.text(row.column(QStringLiteral("payload")));
  entry.schemaVersion = int(row.integer(row.column(QStringLiteral("schema_version"))));
  entry.updatedAt = fromEpochSeconds(row.integer(row.column(QStringLiteral("updated_at"))));
  return entry;
}

HttpCacheEntriesCompanion HttpCacheEntriesCompanion::of(const HttpCacheEntry& entry) {
  return {entry.key,        entry.statusCode,           entry.body,
          entry.headers,    entry.reasonPhrase,         entry.contentLength,
          entry.isRedirect, entry.persistentConnection, entry.cachedAt};
}

void HttpCacheEntriesCompanion::upsert(SqlConnection& connection) const {
  Columns columns;
  if (key) columns.emplace_back("key", *key);
  if (statusCode) columns.emplace_back("status_code", qint64(*statusCode));
  if (body) columns.emplace_back("body", *body);
  if (headers) columns.emplace_back("headers", *headers);
  if (reasonPhrase) columns.emplace_back("reason_phrase", optionalText(*reasonPhrase));
  if (contentLength) columns.emplace_back("content_length", optionalInteger(*contentLength));
  if (isRedirect) columns.emplace_back("is_redirect", qint64(*isRedirect));
  if (persistentConnection) {
    columns.emplace_back("persistent_connection", qint64(*persistentConnection));
  }
  if (cachedAt) columns.emplace_back("cached_at", toEpochSeconds(*cachedAt));
  upsertRow(connection, "http_cache_entries", columns);
}

void DraftEntriesCompanion::upsert(SqlConnection& connection) const {
  Columns columns;
  if (key) columns.emplace_back("key", *key);
  if (payload) columns.emplace_back("payload", *payload);
  if (schemaVersion) columns.emplace_back("schema_version", qint64(*schemaVersion));
  if (updatedAt) columns.emplace_back("updated_at", toEpochSeconds(*updatedAt));
  upsertRow(connection, "draft_entries", columns);
}

CacheDatabase::CacheDatabase(QString path)
    : _path(std::move(path)),
      _worker(std::make_unique<SqlWorker>([path = _path](SqlConnection& c) { open(c, path); })) {}

QString CacheDatabase::defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/lyrette/network_cache.sqlite");
}

QCoro::Task<bool> CacheDatabase::markWipePending(Table table) {
  // Without a path the mark would land in the working folder, and no file needs wiping.
  if (_path.isEmpty()) {
    logError(
        QStringLiteral("[CacheDatabase] No database file to leave a pending-wipe mark beside"));
    co_return false;
  }
  // Made into a task before it is awaited: GCC 12 destroys a capturing lambda twice when it
  // is a temporary of a co_await expression.
  auto marking = _worker->runWithoutConnection<bool>([mark = wipeMarkPath(_path, table)] {
    QFile file(mark);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
  });
  const bool marked = co_await std::move(marking);
  if (!marked) {
    logError(QStringLiteral("[CacheDatabase] Could not leave the pending-wipe mark beside %1")
                 .arg(_path));
  }
  co_return marked;
}

void CacheDatabase::migrate(SqlConnection& connection) {
  const int from = connection.userVersion();
  if (from == schemaVersion) return;
  if (from > schemaVersion) {
    throw SqlException(
        SQLITE_ERROR,
        QStringLiteral("schema version %1 is newer than %2").arg(from).arg(schemaVersion));
  }
  connection.transaction([&] {
    if (from == 0) {
      connection.script(createHttpCacheEntries);
      connection.script(createDraftEntries);
      connection.script(createCachedAtIndex);
    } else {
      if (from < 3) {
        // The response cache of versions 1 and 2 is discarded.
        connection.script(
            "DROP INDEX IF EXISTS idx_cache_bucket;"
            "DROP INDEX IF EXISTS idx_cache_valid_until;"
            "DROP TABLE IF EXISTS cache_entries;");
      }
      if (from < 4) connection.script(createDraftEntries);
      if (from < 5) {
        // Older cached answers go; drafts stay.
        connection.script(
            "DROP INDEX IF EXISTS idx_http_cache_protected;"
            "DROP INDEX IF EXISTS idx_http_cache_cached_at;"
            "DROP TABLE IF EXISTS http_cache_entries;");
        connection.script(createHttpCacheEntries);
        connection.script(createCachedAtIndex);
      }
    }
    connection.setUserVersion(schemaVersion);
  });
}

}  // namespace lyrette
