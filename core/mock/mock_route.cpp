#include "core/mock/mock_route.h"

#include <limits>

#include "core/data/models/json_fields.h"

namespace lyrette {

namespace {

// What the refusal calls the type of a value that has the wrong one.
QString typeNameOf(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return QStringLiteral("String");
    case Json::value_t::boolean:
      return QStringLiteral("bool");
    case Json::value_t::number_integer:
      return QStringLiteral("int");
    case Json::value_t::number_unsigned:
      // Past the range of a 64-bit integer a whole number only reads as a double.
      return _wholeNumber(value) ? QStringLiteral("int") : QStringLiteral("double");
    case Json::value_t::number_float:
      return QStringLiteral("double");
    case Json::value_t::array:
      return QStringLiteral("List");
    case Json::value_t::object:
      return QStringLiteral("Map");
    default:
      return QStringLiteral("Null");
  }
}

[[noreturn]] void wrongType(const char* name, const Json& value) {
  throw _BodyShape(QString::fromUtf8(name) + QStringLiteral(" must not be ") + typeNameOf(value));
}

// A decimal integer as a query value gives it; none when absent or unreadable.
std::optional<qint64> integerParameter(const MockRouteRequest& request, const QString& name) {
  const auto it = request.query.constFind(name);
  if (it == request.query.constEnd()) return std::nullopt;
  bool ok = false;
  const qint64 value = it->toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

}  // namespace

std::optional<qint64> _wholeNumber(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
    return qint64(number);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

_BodyShape::_BodyShape(const QString& message)
    : std::runtime_error((QStringLiteral("Malformed request body: ") + message).toStdString()),
      _message(message) {}

const Json* MockRouteRequest::_present(const char* name) const {
  if (!body || !body->is_object()) return nullptr;
  const auto it = body->find(name);
  if (it == body->end() || it->is_null()) return nullptr;
  return &*it;
}

bool MockRouteRequest::has(const char* name) const {
  return body && body->is_object() && body->contains(name);
}

template <>
std::optional<QString> MockRouteRequest::field<QString>(const char* name) const {
  const Json* value = _present(name);
  if (!value) return std::nullopt;
  if (!value->is_string()) wrongType(name, *value);
  return QString::fromStdString(value->get_ref<const std::string&>());
}

template <>
std::optional<bool> MockRouteRequest::field<bool>(const char* name) const {
  const Json* value = _present(name);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) wrongType(name, *value);
  return value->get<bool>();
}

template <>
std::optional<qint64> MockRouteRequest::field<qint64>(const char* name) const {
  const Json* value = _present(name);
  if (!value) return std::nullopt;
  if (const auto number = _wholeNumber(*value)) return number;
  wrongType(name, *value);
}

const Json::array_t* MockRouteRequest::arrayField(const char* name) const {
  const Json* value = _present(name);
  if (!value) return nullptr;
  if (!value->is_array()) wrongType(name, *value);
  return &value->get_ref<const Json::array_t&>();
}

const Json::object_t* MockRouteRequest::objectField(const char* name) const {
  const Json* value = _present(name);
  if (!value) return nullptr;
  if (!value->is_object()) wrongType(name, *value);
  return &value->get_ref<const Json::object_t&>();
}

const MockRouteResponse& MockRouteResponse::noContent() {
  static const MockRouteResponse response{204, std::nullopt};
  return response;
}

const MockRouteResponse& MockRouteResponse::emptyOk() {
  static const MockRouteResponse response{200, std::nullopt};
  return response;
}

MockRoute::MockRoute(QString method, QString pattern, std::chrono::milliseconds latency,
                     MockRouteHandler handler)
    : _method(std::move(method)),
      _pattern(std::move(pattern)),
      _latency(latency),
      _handler(std::move(handler)) {
  for (const QStringView segment : segmentsOf(_pattern)) _segments.append(segment.toString());
}

QList<QStringView> MockRoute::segmentsOf(QStringView path) {
  return path.split(u'/', Qt::SkipEmptyParts);
}

std::optional<QHash<QString, QString>> MockRoute::match(QStringView path) const {
  return matchSegments(segmentsOf(path));
}

std::optional<QHash<QString, QString>> MockRoute::matchSegments(
    const QList<QStringView>& segments) const {
  if (segments.size() != _segments.size()) return std::nullopt;
  QHash<QString, QString> captures;
  for (qsizetype i = 0; i < segments.size(); ++i) {
    const QString& expected = _segments[i];
    if (expected.size() >= 2 && expected.startsWith(u'{') && expected.endsWith(u'}')) {
      captures.insert(expected.mid(1, expected.size() - 2), segments[i].toString());
    } else if (segments[i] != expected) {
      return std::nullopt;
    }
  }
  return captures;
}

Json _problem(int status, ApiErrorCode code, const QString& detail) {
  return ApiError(QStringLiteral("about:blank"), status, code, detail).toJson();
}

MockRouteResponse _ok(Json body, int status) {
  return {status, std::move(body)};
}

MockRouteResponse _refusal(int status, ApiErrorCode code, const QString& detail) {
  return {status, _problem(status, code, detail)};
}

MockRouteResponse _invalid(const QString& message) {
  return _refusal(422, ApiErrorCode::validationError, message);
}

MockRouteResponse _notFound(const QString& message) {
  return _refusal(404, ApiErrorCode::notFound, message);
}

Json _pageEnvelope(Json::array_t items, const MockRouteRequest& request) {
  const auto count = qint64(items.size());
  const qint64 cursor =
      std::clamp<qint64>(integerParameter(request, QStringLiteral("cursor")).value_or(0), 0, count);
  const std::optional<qint64> limit = integerParameter(request, QStringLiteral("limit"));
  const qint64 rest = count - cursor;
  const bool cut = limit && *limit > 0 && *limit < rest;
  const auto first = items.begin() + cursor;
  const auto last = cut ? first + *limit : items.end();
  Json envelope = jsonfields::objectWithRoom(2);
  envelope["items"] = Json::array_t(std::make_move_iterator(first), std::make_move_iterator(last));
  if (cut) envelope["nextCursor"] = std::to_string(cursor + *limit);
  return envelope;
}

MockRouteResponse _paged(Json::array_t items, const MockRouteRequest& request) {
  return _ok(_pageEnvelope(std::move(items), request));
}

std::optional<MockRouteResponse> _rejectedText(
    std::initializer_list<std::optional<QString>> texts) {
  for (const auto& text : texts) {
    if (text && text->toLower().contains(QLatin1String("nsfw"))) {
      return _refusal(422, ApiErrorCode::contentRejected,
                      QStringLiteral("Text did not pass moderation"));
    }
  }
  return std::nullopt;
}

}  // namespace lyrette
