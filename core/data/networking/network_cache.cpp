#include "core/data/networking/network_cache.h"
#include "core/data/models/json_fwd.h"
#include "core/data/models/json_text.h"

#include "core/data/networking/in_memory_response_cache.h"
#include "core/data/sources/local/cache_database.h"
#include "core/utils/errors/crash_reporter.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace lyrette {

namespace {

// Cookies and credentials must not outlive the exchange that carried them.
bool isSecretHeader(const QString& name) {
  return name.compare(QLatin1String("set-cookie"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("cookie"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("authorization"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("proxy-authorization"), Qt::CaseInsensitive) == 0;
}

void dropSecretHeaders(StoredResponse& response) {
  response.headers.removeIf([](const auto& header) { return isSecretHeader(header.key()); });
}

QString encodeHeaders(const QMap<QString, QString>& headers) {
  Json object = Json::object();
  for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
    object[it.key().toStdString()] = it.value().toStdString();
  }
  return QString::fromStdString(object.dump());
}

QMap<QString, QString> decodeHeaders(const QString& text) {
  const std::optional<Json> object = parseJsonText(text.toUtf8());
  if (!object || !object->is_object()) {
    throw std::runtime_error("stored headers are not a JSON object");
  }
  QMap<QString, QString> headers;
  for (const auto& [name, value] : object->items()) {
    if (!value.is_string()) throw std::runtime_error("stored header value is not a text");
    headers.insert(QString::fromStdString(name), QString::fromStdString(value.get<std::string>()));
  }
  return headers;
}

std::optional<StoredResponse> readRow(SqlConnection& connection, const QString& key) {
  std::optional<HttpCacheEntry> entry;
  connection.query(QStringLiteral("SELECT * FROM http_cache_entries WHERE key = ? LIMIT 1"), {key},
                   [&](const SqlRow& row) { entry = HttpCacheEntry::fromRow(row); });
  if (!entry) return std::nullopt;
  StoredResponse response;
  response.statusCode = entry->statusCode;
  response.bodyBytes = entry->body;
  response.headers = decodeHeaders(entry->headers);
  response.reasonPhrase = entry->reasonPhrase;
  response.contentLength = entry->contentLength;
  response.isRedirect = entry->isRedirect;
  response.persistentConnection = entry->persistentConnection;
  response.storedAt = entry->cachedAt;
  return response;
}

void writeRow(SqlConnection& connection, const QString& key, const StoredResponse& response) {
  const HttpCacheEntry entry{key,
                             response.statusCode,
                             response.bodyBytes,
                             encodeHeaders(response.headers),
                             response.reasonPhrase,
                             response.contentLength,
                             response.isRedirect,
                             response.persistentConnection,
                             response.storedAt};
  connection.transaction([&] {
    HttpCacheEntriesCompanion::of(entry).upsert(connection);
    // One statement over the cached_at index; no row comes back to be trimmed here. Naming
    // the rows past the newest 1024 (rather than those not among them) lets the delete look
    // each one up by key instead of scanning the table.
    connection.execute(QStringLiteral("DELETE FROM http_cache_entries WHERE key IN ("
                                      "SELECT key FROM http_cache_entries "
                                      "ORDER BY cached_at DESC, key ASC LIMIT -1 OFFSET ?)"),
                       {qint64(NetworkCache::maxEntries)});
  });
}

}  // namespace

NetworkCache::NetworkCache(std::shared_ptr<CacheDatabase> database)
    : _database(std::move(database)) {}

NetworkCache::~NetworkCache() = default;

void NetworkCache::fallBack(const char* operation, const std::exception_ptr& error) {
  // Another call may have fallen back while this one waited: report only the first.
  if (_memory) return;
  CrashReporter::report(error, {}, QStringLiteral("NetworkCache.%1").arg(QLatin1String(operation)));
  _memory = std::make_unique<InMemoryResponseCache>(maxEntries);
}

// GCC 12 destroys a capturing lambda twice when it is a temporary of a co_await expression:
// each statement is made into a task first, and the task is awaited on its own.
QCoro::Task<std::optional<StoredResponse>> NetworkCache::get(QString key) {
  const auto self = shared_from_this();
  if (!_memory) {
    std::optional<StoredResponse> found;
    std::exception_ptr failure;
    try {
      auto reading = _database->run<std::optional<StoredResponse>>(
          [key](SqlConnection& connection) { return readRow(connection, key); });
      found = co_await std::move(reading);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!failure) co_return found;
    fallBack("get", failure);
  }
  co_return _memory->get(key);
}

QCoro::Task<> NetworkCache::set(QString key, StoredResponse response) {
  const auto self = shared_from_this();
  dropSecretHeaders(response);
  if (!_memory) {
    std::exception_ptr failure;
    try {
      auto writing = _database->run<void>(
          [key, response](SqlConnection& connection) { writeRow(connection, key, response); });
      co_await std::move(writing);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!failure) co_return;
    fallBack("set", failure);
  }
  _memory->set(key, std::move(response));
}

QCoro::Task<> NetworkCache::remove(QString key) {
  const auto self = shared_from_this();
  if (!_memory) {
    std::exception_ptr failure;
    try {
      auto removing = _database->run<void>([key](SqlConnection& connection) {
        connection.execute(QStringLiteral("DELETE FROM http_cache_entries WHERE key = ?"), {key});
      });
      co_await std::move(removing);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!failure) co_return;
    fallBack("remove", failure);
  }
  _memory->remove(key);
}

QCoro::Task<> NetworkCache::clear() {
  const auto self = shared_from_this();
  if (!_memory) {
    std::exception_ptr failure;
    try {
      auto clearing = _database->run<void>([](SqlConnection& connection) {
        connection.execute(QStringLiteral("DELETE FROM http_cache_entries"));
      });
      co_await std::move(clearing);
    } catch (...) {
      failure = std::current_exception();
    }
    if (!failure) co_return;
    fallBack("clear", failure);
  }
  _memory->clear();
  // The rows on disk may belong to the account being wiped: the next start removes them
  // before anything is read.
  co_await _database->markWipePending(CacheDatabase::Table::httpCacheEntries);
}

}  // namespace lyrette
