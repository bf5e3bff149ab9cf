#include "core/data/models/json_fields.h"

#include "core/data/sources/remote/transport_exceptions.h"

#include <limits>

namespace lyrette {

JsonReadError::JsonReadError(std::string field, std::string detail, bool verbatim)
    : std::invalid_argument(verbatim || field.empty() ? detail : "\"" + field + "\": " + detail),
      _field(std::move(field)),
      _detail(std::move(detail)),
      _verbatim(verbatim) {}

JsonReadError::JsonReadError(std::string field, std::string detail)
    : JsonReadError(std::move(field), std::move(detail), false) {}

JsonReadError JsonReadError::withMessage(std::string field, std::string message) {
  return JsonReadError(std::move(field), std::move(message), true);
}

JsonReadError JsonReadError::nestedIn(std::string_view parent) const {
  std::string path(parent);
  if (!_field.empty()) {
    if (_field.front() != '[') path += '.';
    path += _field;
  }
  return JsonReadError(std::move(path), _detail, _verbatim);
}

namespace jsonfields {

const Json* optionalValue(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

namespace {

const char* typeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer";
    case Json::value_t::number_float:
      return "double";
    case Json::value_t::string:
      return "string";
    case Json::value_t::array:
      return "array";
    case Json::value_t::object:
      return "object";
    default:
      return "binary";
  }
}

[[noreturn]] void wrongType(const char* key, const Json& found, const char* expected) {
  throw JsonReadError(key, std::string("found ") + typeName(found) + ", expected " + expected);
}

const Json& required(const Json& object, const char* key, const char* expected) {
  const Json* value = optionalValue(object, key);
  if (!value) {
    const auto it = object.find(key);
    if (it == object.end()) throw JsonReadError(key, std::string("missing, expected ") + expected);
    wrongType(key, *it, expected);
  }
  return *value;
}

QString toText(const Json& value) {
  const auto& text = value.get_ref<const Json::string_t&>();
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int toInt(const char* key, const Json& value) {
  if (!value.is_number_integer()) wrongType(key, value, "integer");
  constexpr auto lowest = std::numeric_limits<int>::min();
  constexpr auto highest = std::numeric_limits<int>::max();
  if (value.is_number_unsigned()) {
    const auto number = value.get<Json::number_unsigned_t>();
    if (number > static_cast<Json::number_unsigned_t>(highest)) {
      throw JsonReadError(key, "integer out of range");
    }
    return static_cast<int>(number);
  }
  const auto number = value.get<Json::number_integer_t>();
  if (number < lowest || number > highest) throw JsonReadError(key, "integer out of range");
  return static_cast<int>(number);
}

QDateTime toDateTime(const char* key, const Json& value, DateReading reading) {
  if (!value.is_string()) wrongType(key, value, "string");
  std::optional<QDateTime> parsed = parseDateTime(value.get_ref<const Json::string_t&>(), reading);
  // A text of the right type that is no date: a format error, not a wrong argument.
  if (!parsed) {
    throw FormatException(QLatin1Char('"') + QLatin1String(key) +
                          QStringLiteral("\": not an ISO-8601 date-time"));
  }
  return *parsed;
}

}  // namespace

const Json& expectObject(const Json& value, std::string_view what) {
  if (!value.is_object()) {
    throw JsonReadError("", std::string("found ") + typeName(value) + ", expected " +
                                std::string(what) + " object");
  }
  return value;
}

QString requiredString(const Json& object, const char* key) {
  const Json& value = required(object, key, "string");
  if (!value.is_string()) wrongType(key, value, "string");
  return toText(value);
}

std::optional<QString> optionalString(const Json& object, const char* key) {
  const Json* value = optionalValue(object, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) wrongType(key, *value, "string");
  return toText(*value);
}

int requiredInt(const Json& object, const char* key) {
  return toInt(key, required(object, key, "integer"));
}

std::optional<int> optionalInt(const Json& object, const char* key) {
  const Json* value = optionalValue(object, key);
  if (!value) return std::nullopt;
  return toInt(key, *value);
}

bool requiredBool(const Json& object, const char* key) {
  const Json& value = required(object, key, "boolean");
  if (!value.is_boolean()) wrongType(key, value, "boolean");
  return value.get<bool>();
}

bool optionalFlag(const Json& object, const char* key) {
  const Json* value = optionalValue(object, key);
  if (!value) return false;
  if (!value->is_boolean()) wrongType(key, *value, "boolean");
  return value->get<bool>();
}

const Json& requiredObject(const Json& object, const char* key) {
  const Json& value = required(object, key, "object");
  if (!value.is_object()) wrongType(key, value, "object");
  return value;
}

const Json& requiredArray(const Json& object, const char* key) {
  const Json& value = required(object, key, "array");
  if (!value.is_array()) wrongType(key, value, "array");
  return value;
}

QDateTime requiredDateTime(const Json& object, const char* key, DateReading reading) {
  return toDateTime(key, required(object, key, "string"), reading);
}

std::optional<QDateTime> optionalDateTime(const Json& object, const char* key,
                                          DateReading reading) {
  const Json* value = optionalValue(object, key);
  if (!value) return std::nullopt;
  return toDateTime(key, *value, reading);
}

std::optional<QDateTime> dateTimeWhenText(const Json& object, const char* key,
                                          DateReading reading) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return toDateTime(key, *it, reading);
}

std::optional<QDateTime> lenientDateTime(const Json& object, const char* key, DateReading reading) {
  const auto value = optionalString(object, key);
  return value ? parseDateTime(value->toStdString(), reading) : std::nullopt;
}

const Json* optionalObject(const Json& object, const char* key) {
  const Json* value = optionalValue(object, key);
  if (value && !value->is_object()) wrongType(key, *value, "object");
  return value;
}

std::optional<QDateTime> parseDateTime(std::string_view text, DateReading reading) {
  const QDateTime parsed = QDateTime::fromString(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())), Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  if (reading == DateReading::toLocal) return parsed.toLocalTime();
  // A text with a zone names a UTC moment whatever its offset; one without is local time.
  return parsed.timeSpec() == Qt::LocalTime ? parsed : parsed.toUTC();
}

Json objectWithRoom(std::size_t keys) {
  Json object = Json::object();
  object.get_ref<Json::object_t&>().reserve(keys);
  return object;
}

Json text(const QString& value) {
  return Json(value.toStdString());
}

Json dateTimeText(const QDateTime& value) {
  return text(value.toUTC().toString(Qt::ISODateWithMs));
}

void putOptional(Json& object, const char* key, const std::optional<QString>& value) {
  if (value) object[key] = text(*value);
}

void putOptional(Json& object, const char* key, const std::optional<int>& value) {
  if (value) object[key] = *value;
}

void putOptional(Json& object, const char* key, const std::optional<QDateTime>& value) {
  if (value) object[key] = dateTimeText(*value);
}

void putFlag(Json& object, const char* key, bool value) {
  if (value) object[key] = true;
}

}  // namespace jsonfields
}  // namespace lyrette
