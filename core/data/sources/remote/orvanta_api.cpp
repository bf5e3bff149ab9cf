#include "core/data/sources/remote/orvanta_api.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/json_text.h"
#include "core/data/networking/http_factory.h"
#include "core/data/networking/response_middlewares.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/redacted_url.h"
#include "core/data/sources/remote/response_exceptions.h"
#include "core/utils/errors/crash_reporter.h"
#include "core/utils/errors/stack_trace.h"
#include "core/utils/logging/logger.h"
#include "net_middleware/middleware_client.h"

#include <QSet>

#include <stdexcept>

namespace lyrette {

namespace {

void checkMethod(const QString& method) {
  static const QStringList methods{"GET", "POST", "PUT", "PATCH", "DELETE"};
  if (!methods.contains(method)) {
    throw std::invalid_argument("method: not one of GET, POST, PUT, PATCH, DELETE: " +
                                method.left(16).toStdString());
  }
}

}  // namespace

OrvantaAPI::OrvantaAPI(std::shared_ptr<HttpFactory> http, QString baseUrl, netmw::Clock& clock)
    : _http(std::move(http)), _baseUrl(std::move(baseUrl)), _clock(clock) {}

QString OrvantaAPI::_segment(const QString& identifier) {
  if (identifier.isEmpty() || identifier == u"." || identifier == u"..") {
    throw std::invalid_argument("identifier: empty, \".\" or \"..\" cannot name a resource");
  }
  return QString::fromLatin1(QUrl::toPercentEncoding(identifier));
}

QString OrvantaAPI::_queryComponent(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text))
      .replace(QStringLiteral("%20"), QStringLiteral("+"));
}

QUrl OrvantaAPI::_uri(const QString& path) const {
  return QUrl(_baseUrl + path);
}

std::shared_ptr<netmw::MiddlewareClient> OrvantaAPI::_client() const {
  return _http->api();
}

void OrvantaAPI::_readFailed(std::exception_ptr error, const QString& method,
                             const QString& path) const {
  logError(QStringLiteral("[OrvantaAPI] ") + method + u' ' + redactedPath(path) +
               QStringLiteral(": ответ не разобрался (") + describeError(error) + u')',
           currentStack(1));
  throw MalformedResponseException(method, path, error);
}

std::optional<Json> OrvantaAPI::_decodeObject(const QByteArray& body, const QString& method,
                                              const QString& path) const {
  if (body.isEmpty()) return std::nullopt;
  Json value;
  try {
    value = readJsonText(body);
  } catch (const JsonTextError&) {
    throw MalformedResponseException(method, path, std::current_exception());
  }
  if (!value.is_object()) {
    throw MalformedResponseException(
        method, path,
        QStringLiteral("ожидался объект, пришёл ") + QString::fromUtf8(value.type_name()));
  }
  return value;
}

Json OrvantaAPI::_pageOf(const QByteArray& body, const QString& path) const {
  auto page = _decodeObject(body, QStringLiteral("GET"), path);
  if (!page) throw EmptyResponseException(QStringLiteral("GET"), path);
  return std::move(*page);
}

std::vector<std::any> OrvantaAPI::_readItems(const Json& page, const AnyReader& fromJson) {
  const Json& items = jsonfields::requiredArray(page, "items");
  std::vector<std::any> read;
  read.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    read.push_back(jsonfields::nested("items[" + std::to_string(i) + "]", [&] {
      return fromJson(jsonfields::expectObject(items[i], {}));
    }));
  }
  return read;
}

OrvantaAPI::Page OrvantaAPI::_parsePage(const Json& page, const AnyReader& fromJson,
                                        const QString& path) const {
  try {
    Page result;
    result.nextCursor = jsonfields::optionalString(page, "nextCursor");
    result.items = _readItems(page, fromJson);
    return result;
  } catch (...) {
    _readFailed(std::current_exception(), QStringLiteral("GET"), path);
  }
}

QCoro::Task<std::optional<Json>> OrvantaAPI::_call(QString method, QString path,
                                                   std::optional<Json> body, bool skipCache) {
  checkMethod(method);
  const QUrl url = _uri(path);
  logDebug(QStringLiteral("[OrvantaAPI] ") + method + u' ' + redactedPath(path));
  netmw::HttpHeaders headers;
  QByteArray bytes;
  if (body && method != u"GET") {
    headers.set("Content-Type", "application/json");
    bytes = QByteArray::fromStdString(body->dump());
  }
  if (skipCache) headers.set(CacheBypassMiddleware::header, "true");
  netmw::HttpRequest request(method.toLatin1(), url, headers, bytes);
  auto client = _client();
  netmw::Response response;
  try {
    auto sending = client->send(std::move(request));
    netmw::StreamedResponse streamed = co_await std::move(sending);
    auto reading = netmw::readResponse(std::move(streamed));
    response = co_await std::move(reading);
  } catch (const ApiError& e) {
    logWarning(QStringLiteral("[OrvantaAPI] ") + method + u' ' + redactedPath(path) +
               QStringLiteral(" failed: ApiErrorCode.") + e.code().name());
    throw;
  }
  co_return _decodeObject(response.body, method, path);
}

QCoro::Task<Json> OrvantaAPI::_callForBody(QString method, QString path, std::optional<Json> body,
                                           bool skipCache) {
  auto task = _call(method, path, std::move(body), skipCache);
  std::optional<Json> answer = co_await std::move(task);
  if (!answer) throw EmptyResponseException(method, path);
  co_return std::move(*answer);
}

QCoro::Task<std::any> OrvantaAPI::_fetchAny(QString method, QString path, AnyReader fromJson,
                                            std::optional<Json> body, bool skipCache) {
  auto task = _callForBody(method, path, std::move(body), skipCache);
  Json object = co_await std::move(task);
  co_return _parse(object, fromJson, method, path);
}

QCoro::Task<SeqRanges> OrvantaAPI::_writeSeen(QString path, SeqRanges ranges, Json extra) {
  std::vector<SeqRanges> chunks = ranges.chunked();
  if (chunks.empty()) chunks.emplace_back();
  const Reader<SeqRanges> readSeen = [](const Json& json) {
    const Json* seen = jsonfields::optionalValue(json, "seen");
    if (seen && !seen->is_array()) {
      throw JsonReadError("seen", std::string("found ") + seen->type_name() + ", expected array");
    }
    return seen ? SeqRanges::fromJson(*seen) : SeqRanges();
  };
  SeqRanges merged;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    Json body = Json::object();
    body["seen"] = chunks[i].toJson();
    if (i == 0) {
      for (const auto& [key, value] : extra.items()) body[key] = value;
    }
    auto task = _fetch(QStringLiteral("PUT"), path, readSeen, std::move(body));
    merged = co_await std::move(task);
  }
  co_return merged;
}

QCoro::AsyncGenerator<std::any> OrvantaAPI::_watch(QString path, AnyReader fromJson, Shape shape,
                                                   bool fresh) {
  const QString shown = redactedPath(path);
  logDebug(QStringLiteral("[OrvantaAPI] WATCH ") + shown +
           (fresh ? QStringLiteral(" (fresh)") : QString()));
  std::optional<QString> emitted;
  std::optional<QByteArray> networkBody;
  bool askNetwork = false;
  {
    auto client = _client();
    // A fresh watch goes through the cache like any other, so its answer is stored; it only
    // skips the cached events.
    auto events = client->watchGet(_uri(path));
    auto it = co_await events.begin();
    while (it != events.end()) {
      const netmw::WatchEvent event = *it;
      if (event.source == netmw::WatchSource::network) {
        networkBody = event.response.body;
        break;
      }
      if (!fresh) {
        std::optional<Built> cached;
        try {
          auto task = _build(path, event.response.body, fromJson, shape, false);
          cached = co_await std::move(task);
        } catch (const std::exception& e) {
          logWarning(QStringLiteral("[OrvantaAPI] WATCH ") + shown +
                     QStringLiteral(": снимок из кэша не собрался, ждём сеть (") +
                     QString::fromUtf8(e.what()) + u')');
        }
        if (cached) {
          emitted = cached->signature;
          std::any value = cached->value;
          co_yield value;
        }
      }
      if (event.source == netmw::WatchSource::cacheOnly) {
        askNetwork = true;
        break;
      }
      co_await ++it;
    }
  }
  if (!networkBody) {
    if (!askNetwork) co_return;
    auto task = _networkPage(path);
    networkBody = co_await std::move(task);
  }
  auto task = _build(path, *networkBody, fromJson, shape, true);
  Built fromNetwork = co_await std::move(task);
  if (!emitted || *emitted != fromNetwork.signature) {
    std::any value = fromNetwork.value;
    co_yield value;
  }
}

QCoro::Task<OrvantaAPI::Built> OrvantaAPI::_build(QString path, QByteArray body, AnyReader fromJson,
                                                  Shape shape, bool network) {
  if (shape == Shape::list) {
    auto task = _drainItems(path, body, fromJson, network);
    Built built = co_await std::move(task);
    co_return built;
  }
  const Json object = _pageOf(body, path);
  Built built{QString::fromUtf8(body), _parse(object, fromJson, QStringLiteral("GET"), path)};
  co_return built;
}

QCoro::Task<OrvantaAPI::Built> OrvantaAPI::_drainItems(QString path, QByteArray firstBody,
                                                       AnyReader fromJson, bool network) {
  QStringList bodies{QString::fromUtf8(firstBody)};
  Page page = _parsePage(_pageOf(firstBody, path), fromJson, path);
  std::vector<std::any> items = std::move(page.items);
  QSet<QString> cursors;
  int pages = 1;
  const QString joiner = path.contains(u'?') ? QStringLiteral("&") : QStringLiteral("?");
  while (page.nextCursor) {
    const QString cursor = *page.nextCursor;
    // A server that hands out the same cursor again, or pages without end, would keep this
    // loop fetching for ever.
    if (cursors.contains(cursor)) {
      throw MalformedResponseException(QStringLiteral("GET"), path,
                                       QStringLiteral("page cursor repeated"));
    }
    if (pages >= kMaxPages) {
      throw MalformedResponseException(QStringLiteral("GET"), path,
                                       QStringLiteral("more than %1 pages").arg(kMaxPages));
    }
    cursors.insert(cursor);
    ++pages;
    const QString next = path + joiner + QStringLiteral("cursor=") + _queryComponent(cursor);
    auto task = network ? _networkPage(next) : _cachedPage(next);
    const QByteArray body = co_await std::move(task);
    page = _parsePage(_pageOf(body, next), fromJson, next);
    for (auto& item : page.items) items.push_back(std::move(item));
    bodies.append(QString::fromUtf8(body));
  }
  Built built{bodies.join(u'\n'), std::move(items)};
  co_return built;
}

QCoro::Task<QByteArray> OrvantaAPI::_cachedPage(QString path) {
  logDebug(QStringLiteral("[OrvantaAPI] GET ") + redactedPath(path));
  auto client = _client();
  auto task = client->get(_uri(path));
  netmw::Response response = co_await std::move(task);
  co_return response.body;
}

QCoro::Task<QByteArray> OrvantaAPI::_networkPage(QString path) {
  logDebug(QStringLiteral("[OrvantaAPI] GET ") + redactedPath(path) + QStringLiteral(" (network)"));
  auto client = _client();
  const QUrl url = _uri(path);
  {
    auto events = client->watchGet(url);
    auto it = co_await events.begin();
    while (it != events.end()) {
      if ((*it).source == netmw::WatchSource::network) {
        QByteArray body = (*it).response.body;
        co_return body;
      }
      if ((*it).source == netmw::WatchSource::cacheOnly) break;
      co_await ++it;
    }
  }
  auto task = client->get(url, {{CacheBypassMiddleware::header, "true"}});
  netmw::Response response = co_await std::move(task);
  co_return response.body;
}

}  // namespace lyrette
