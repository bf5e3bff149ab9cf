#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QDate>
#include <QDateTime>
#include <QString>
#include <nlohmann/json.hpp>  // readers and writers need the whole type

#include "core/data/models/json_fwd.h"
#include "core/utils/enum_tokens.h"

namespace lyrette {

// A record could not be read from JSON: an argument error naming the field. field() names where
// ("links[1].url"); what() says what was wrong. The REST client turns it into
// MalformedResponseException.
class JsonReadError : public std::invalid_argument {
 public:
  // what(): "<field>": <detail>, e.g. "durationSeconds": found string, expected integer; an
  // empty field is the value being read itself.
  JsonReadError(std::string field, std::string detail);
  // what() is the message as given (a format error with a fixed text).
  static JsonReadError withMessage(std::string field, std::string message);

  const std::string& field() const { return _field; }
  // The same error for a value read under parent ("user", "links[2]").
  JsonReadError nestedIn(std::string_view parent) const;

 private:
  JsonReadError(std::string field, std::string detail, bool verbatim);
  std::string _field;
  std::string _detail;
  bool _verbatim;
};

// How a date-time text is kept after parsing: as local time, or as parsed (a text with "Z" or
// an offset is a UTC moment, one without is local).
enum class DateReading { toLocal, asParsed };

// Typed access to the keys of a JSON object. A required key must be present with a value of the
// declared type; an optional key may be absent or null; any other value throws JsonReadError
// naming the key, the type found and the type expected.
namespace jsonfields {

// The record's own value must be an object; what names the record in the error ("media").
const Json& expectObject(const Json& value, std::string_view what);

QString requiredString(const Json& object, const char* key);
std::optional<QString> optionalString(const Json& object, const char* key);
int requiredInt(const Json& object, const char* key);
std::optional<int> optionalInt(const Json& object, const char* key);
bool requiredBool(const Json& object, const char* key);
// A flag that defaults to false: absent or null is false.
bool optionalFlag(const Json& object, const char* key);
const Json& requiredObject(const Json& object, const char* key);
const Json& requiredArray(const Json& object, const char* key);
// Strict ISO-8601: an unparsable text throws a FormatException naming the key.
QDateTime requiredDateTime(const Json& object, const char* key, DateReading reading);
std::optional<QDateTime> optionalDateTime(const Json& object, const char* key, DateReading reading);
// A date-time only when the value is a string (strict, an unparsable text is a format error); any
// other value is no date.
std::optional<QDateTime> dateTimeWhenText(const Json& object, const char* key, DateReading reading);
// A date-time text read leniently: absent, null or a text that does not parse is no date; a
// value that is not a text still fails.
std::optional<QDateTime> lenientDateTime(const Json& object, const char* key, DateReading reading);
// The value under key of any type, or nullptr when it is absent or null.
const Json* optionalValue(const Json& object, const char* key);
// The object under key, or nullptr when it is absent or null; any other value throws.
const Json* optionalObject(const Json& object, const char* key);

// An ISO-8601 date-time text, or none when it is not one.
std::optional<QDateTime> parseDateTime(std::string_view text, DateReading reading);

// Token of an optional enumeration: no value when absent, not a text or unknown.
template <typename E>
std::optional<E> optionalToken(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? std::nullopt : byToken<E>(EnumToken(*it));
}

// Token of an optional enumeration that must at least be a text: absent, null or unknown is no
// value; any other type fails.
template <typename E>
std::optional<E> optionalTextToken(const Json& object, const char* key) {
  return byToken<E>(optionalString(object, key));
}

// Token of a required enumeration: the key must hold a text; an unknown one reads as fallback.
template <typename E>
E requiredToken(const Json& object, const char* key, E fallback) {
  return byToken<E>(requiredString(object, key)).value_or(fallback);
}

// Runs read() and names parent in front of the field of any JsonReadError it throws.
template <typename Read>
auto nested(std::string_view parent, Read&& read) -> decltype(read()) {
  try {
    return read();
  } catch (const JsonReadError& error) {
    throw error.nestedIn(parent);
  }
}

// The record under key, read by read(object); errors inside it are named "key.field".
template <typename Read>
auto requiredRecord(const Json& object, const char* key, Read&& read) {
  const Json& value = requiredObject(object, key);
  return nested(key, [&] { return read(value); });
}

// Writing. Optional values are left out when null, flags when false.

// An empty object with room for keys: an ordered object is a vector whose growth copies every
// key, which dominates writing many small records.
Json objectWithRoom(std::size_t keys);
Json text(const QString& value);
// ISO-8601 of the moment in UTC, with milliseconds: "2024-05-01T10:00:00.000Z".
Json dateTimeText(const QDateTime& value);
void putOptional(Json& object, const char* key, const std::optional<QString>& value);
void putOptional(Json& object, const char* key, const std::optional<int>& value);
void putOptional(Json& object, const char* key, const std::optional<QDateTime>& value);
void putFlag(Json& object, const char* key, bool value);

template <typename E>
Json token(E value) {
  return Json(std::string(enumName(value)));
}

template <typename E>
void putOptionalToken(Json& object, const char* key, const std::optional<E>& value) {
  if (value) object[key] = token(*value);
}

}  // namespace jsonfields

}  // namespace lyrette
