#pragma once

#include "core/data/models/json_fwd.h"
#include "core/data/models/seq_ranges.h"

#include <nlohmann/json.hpp>  // bodies and answers travel by value

#include <QByteArray>
#include <QCoroAsyncGenerator>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace netmw {
class MiddlewareClient;
}

namespace lyrette {

class HttpFactory;

// The typed client of the server's REST API. Every call goes through the API client of the
// HTTP factory; this class only addresses the server, reads answers into records and shapes
// the watch streams (a cached snapshot first, then the network value when it differs).
// It keeps no state between calls.
class OrvantaAPI {
 public:
  template <typename T>
  using Reader = std::function<T(const Json&)>;

  // Listed lists stop with a malformed answer after this many pages.
  static constexpr int kMaxPages = 200;

  // baseUrl ends with "/api" and has no trailing slash.
  OrvantaAPI(std::shared_ptr<HttpFactory> http, QString baseUrl);
  virtual ~OrvantaAPI() = default;

  const QString& baseUrl() const { return _baseUrl; }

 protected:
  // An identifier from data as one path segment: percent-encoded, and refused (argument error)
  // when empty, "." or "..", which would address another resource once the URL is resolved.
  static QString _segment(const QString& identifier);
  // Free text as a query component; a space becomes "+".
  static QString _queryComponent(const QString& text);

  QUrl _uri(const QString& path) const;
  std::shared_ptr<netmw::MiddlewareClient> _client() const;

  QCoro::Task<std::optional<Json>> _call(QString method, QString path,
                                         std::optional<Json> body = std::nullopt,
                                         bool skipCache = false);
  QCoro::Task<Json> _callForBody(QString method, QString path,
                                 std::optional<Json> body = std::nullopt, bool skipCache = false);

  template <typename T>
  QCoro::Task<T> _fetch(QString method, QString path, Reader<T> fromJson,
                        std::optional<Json> body = std::nullopt, bool skipCache = false) {
    auto task = _fetchAny(std::move(method), std::move(path), erase(std::move(fromJson)),
                          std::move(body), skipCache);
    std::any value = co_await std::move(task);
    co_return std::any_cast<T>(std::move(value));
  }

  // Writes read marks a chunk at a time, one after the other; extra's entries follow "seen" in
  // the first chunk only. Yields the server's merged ranges from the last answer.
  QCoro::Task<SeqRanges> _writeSeen(QString path, SeqRanges ranges, Json extra = Json::object());

  template <typename T>
  T _parse(const Json& object, const Reader<T>& fromJson, const QString& method,
           const QString& path) const {
    try {
      return fromJson(object);
    } catch (...) {
      _readFailed(std::current_exception(), method, path);
    }
  }

  template <typename T>
  QCoro::AsyncGenerator<T> _watchObject(QString path, Reader<T> fromJson, bool fresh = false) {
    auto inner = _watch(std::move(path), erase(std::move(fromJson)), Shape::object, fresh);
    auto it = co_await inner.begin();
    while (it != inner.end()) {
      T value = std::any_cast<T>(std::move(*it));
      co_yield value;
      co_await ++it;
    }
  }

  template <typename T>
  QCoro::AsyncGenerator<QList<T>> _watchItems(QString path, Reader<T> fromJson,
                                              bool fresh = false) {
    auto inner = _watch(std::move(path), erase(std::move(fromJson)), Shape::list, fresh);
    auto it = co_await inner.begin();
    while (it != inner.end()) {
      auto items = std::any_cast<std::vector<std::any>>(std::move(*it));
      QList<T> value;
      value.reserve(qsizetype(items.size()));
      for (auto& item : items) value.append(std::any_cast<T>(std::move(item)));
      co_yield value;
      co_await ++it;
    }
  }

 private:
  using AnyReader = std::function<std::any(const Json&)>;
  enum class Shape { object, list };
  struct Built {
    QString signature;
    std::any value;
  };
  struct Page {
    std::optional<QString> nextCursor;
    std::vector<std::any> items;
  };

  template <typename T>
  static AnyReader erase(Reader<T> reader) {
    return [reader = std::move(reader)](const Json& json) -> std::any { return reader(json); };
  }

  // Logs the reader's failure and raises it as a malformed answer.
  [[noreturn]] void _readFailed(std::exception_ptr error, const QString& method,
                                const QString& path) const;
  std::optional<Json> _decodeObject(const QByteArray& body, const QString& method,
                                    const QString& path) const;
  Json _pageOf(const QByteArray& body, const QString& path) const;
  Page _parsePage(const Json& page, const AnyReader& fromJson, const QString& path) const;

  QCoro::Task<std::any> _fetchAny(QString method, QString path, AnyReader fromJson,
                                  std::optional<Json> body, bool skipCache);
  QCoro::AsyncGenerator<std::any> _watch(QString path, AnyReader fromJson, Shape shape,
                                         bool fresh);
  QCoro::Task<Built> _build(QString path, QByteArray body, AnyReader fromJson, Shape shape,
                            bool network);
  QCoro::Task<Built> _drainItems(QString path, QByteArray firstBody, AnyReader fromJson,
                                 bool network);
  QCoro::Task<QByteArray> _cachedPage(QString path);
  QCoro::Task<QByteArray> _networkPage(QString path);

  std::shared_ptr<HttpFactory> _http;
  QString _baseUrl;
};

}  // namespace lyrette
