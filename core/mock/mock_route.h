#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <nlohmann/json.hpp>  // handlers build their answers in place

#include "core/data/models/json_fwd.h"
#include "core/data/sources/remote/api_error.h"

namespace lyrette {

class MockWorld;

// A malformed request body, raised while a handler reads it. It never leaves the backend: the
// backend answers 422 with the message as the problem's detail.
class _BodyShape : public std::runtime_error {
 public:
  // what(): "Malformed request body: <message>".
  explicit _BodyShape(const QString& message);
  const QString& message() const { return _message; }

 private:
  QString _message;
};

// What a route handler receives for one request.
struct MockRouteRequest {
  // The captured path segments by name, as they stand in the path (still percent-encoded).
  QHash<QString, QString> params;
  // The decoded query parameters; for a name given more than once, its first value.
  QHash<QString, QString> query;
  // Every value of each query parameter, in order.
  QHash<QString, QStringList> queryAll;
  // The parsed body: always a JSON object when present.
  std::optional<Json> body;
  // The "content-type" header as sent.
  std::optional<QString> contentType;
  qint64 bodyLength = 0;

  // The body's value under name when it is of type T; none without a body, for an absent key
  // and for null. A value of another type raises _BodyShape "<name> must not be <type>" with
  // the type named "String", "int", "double", "bool", "List" or "Map". T is one of QString,
  // bool or qint64 (a number with a fraction never passes).
  template <typename T>
  std::optional<T> field(const char* name) const;
  // The same for a list or a map, read in place: a sender's value is not copied.
  const Json::array_t* arrayField(const char* name) const;
  const Json::object_t* objectField(const char* name) const;
  // True when the body has the key, also when its value is null.
  bool has(const char* name) const;
  // Reads each name in order as T and raises at the first value of another type; missing keys
  // pass.
  template <typename T>
  void expectShape(std::initializer_list<const char*> names) const {
    for (const char* name : names) {
      if constexpr (std::is_same_v<T, Json::array_t>)
        (void)arrayField(name);
      else if constexpr (std::is_same_v<T, Json::object_t>)
        (void)objectField(name);
      else
        (void)field<T>(name);
    }
  }

 private:
  // The value under name, or nullptr when there is no body, no such key or the value is null.
  const Json* _present(const char* name) const;
};

template <>
std::optional<QString> MockRouteRequest::field<QString>(const char* name) const;
template <>
std::optional<bool> MockRouteRequest::field<bool>(const char* name) const;
template <>
std::optional<qint64> MockRouteRequest::field<qint64>(const char* name) const;

// What a handler answers: a status and a JSON object, or no body at all.
struct MockRouteResponse {
  int status = 200;
  std::optional<Json> body{};

  // 204 without a body.
  static const MockRouteResponse& noContent();
  // 200 without a body (the avatar upload).
  static const MockRouteResponse& emptyOk();
};

using MockRouteHandler = std::function<MockRouteResponse(MockWorld&, const MockRouteRequest&)>;

// One entry of the backend's route table.
class MockRoute {
 public:
  // method in upper case; pattern below the API prefix, where a segment "{name}" captures.
  MockRoute(QString method, QString pattern, std::chrono::milliseconds latency,
            MockRouteHandler handler);

  const QString& method() const { return _method; }
  const QString& pattern() const { return _pattern; }
  std::chrono::milliseconds latency() const { return _latency; }
  const MockRouteHandler& handler() const { return _handler; }

  // The captures (possibly none) when the path matches, else none. Empty segments do not
  // count, so leading, trailing and doubled slashes do not matter; the rest compares exactly.
  std::optional<QHash<QString, QString>> match(QStringView path) const;
  // The same over a path already split into its non-empty segments.
  std::optional<QHash<QString, QString>> matchSegments(const QList<QStringView>& segments) const;

  // The non-empty segments of a path.
  static QList<QStringView> segmentsOf(QStringView path);

 private:
  QString _method;
  QString _pattern;
  std::chrono::milliseconds _latency;
  MockRouteHandler _handler;
  QStringList _segments;
};

// A JSON whole number that a 64-bit integer holds; none for any other value (a number with a
// fraction included).
std::optional<qint64> _wholeNumber(const Json& value);

// Answer functions the handlers share.

// The problem object of a refusal: "type" "about:blank", "status", "code" (the wire text) and
// "detail", in this order.
Json _problem(int status, ApiErrorCode code, const QString& detail);
// An answer with a JSON body.
MockRouteResponse _ok(Json body, int status = 200);
// A refusal: the status and its problem.
MockRouteResponse _refusal(int status, ApiErrorCode code, const QString& detail);
// 422 with the validation-error code.
MockRouteResponse _invalid(const QString& message);
// 404 with the not-found code.
MockRouteResponse _notFound(const QString& message);
// One page of a list: the query's "cursor" (an offset, 0 when absent or unreadable, clamped
// to the list) and "limit" (only 0 < limit < what remains cuts the page and gives
// "nextCursor"). The offset refers to the list as it is at each request.
Json _pageEnvelope(Json::array_t items, const MockRouteRequest& request);
// That page as a 200 answer.
MockRouteResponse _paged(Json::array_t items, const MockRouteRequest& request);
// The mock's moderation of free text: 422 with the content-rejected code when any text
// contains "nsfw" in any letter case; otherwise none.
std::optional<MockRouteResponse> _rejectedText(std::initializer_list<std::optional<QString>> texts);

}  // namespace lyrette
