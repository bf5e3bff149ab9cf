#include "core/data/models/json_text.h"

#include <nlohmann/json.hpp>

#include <string>

namespace lyrette {

namespace {

// The parser's own value builder, with a depth count in front of it: one pass, and nothing
// deeper than the bound is ever built.
class DepthBoundedBuilder {
 public:
  using Number = Json::number_integer_t;
  using Unsigned = Json::number_unsigned_t;
  using Float = Json::number_float_t;

  explicit DepthBoundedBuilder(Json& result) : _builder(result, /*allow_exceptions=*/true) {}

  bool tooDeep() const { return _tooDeep; }

  bool null() { return _builder.null(); }
  bool boolean(bool value) { return _builder.boolean(value); }
  bool number_integer(Number value) { return _builder.number_integer(value); }
  bool number_unsigned(Unsigned value) { return _builder.number_unsigned(value); }
  bool number_float(Float value, const Json::string_t& text) {
    return _builder.number_float(value, text);
  }
  bool string(Json::string_t& value) { return _builder.string(value); }
  bool binary(Json::binary_t& value) { return _builder.binary(value); }
  bool key(Json::string_t& value) { return _builder.key(value); }
  bool start_object(std::size_t size) { return enter() && _builder.start_object(size); }
  bool end_object() {
    --_depth;
    return _builder.end_object();
  }
  bool start_array(std::size_t size) { return enter() && _builder.start_array(size); }
  bool end_array() {
    --_depth;
    return _builder.end_array();
  }
  // Throws the parser's error as it is (a parse_error, an out_of_range).
  template <typename Error>
  bool parse_error(std::size_t position, const std::string& token, const Error& error) {
    return _builder.parse_error(position, token, error);
  }

 private:
  bool enter() {
    if (++_depth <= maxJsonDepth) return true;
    _tooDeep = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<Json> _builder;
  int _depth = 0;
  bool _tooDeep = false;
};

// Reads a text through, depth counted, building nothing.
class DepthBoundedCheck {
 public:
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(Json::number_integer_t) { return true; }
  bool number_unsigned(Json::number_unsigned_t) { return true; }
  bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
  bool string(Json::string_t&) { return true; }
  bool binary(Json::binary_t&) { return true; }
  bool key(Json::string_t&) { return true; }
  bool start_object(std::size_t) { return ++_depth <= maxJsonDepth; }
  bool end_object() { return --_depth, true; }
  bool start_array(std::size_t) { return ++_depth <= maxJsonDepth; }
  bool end_array() { return --_depth, true; }
  template <typename Error>
  bool parse_error(std::size_t, const std::string&, const Error&) {
    return false;
  }

 private:
  int _depth = 0;
};

std::string_view jsonTextView(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}
}  // namespace

Json readJsonText(std::string_view text) {
  Json result;
  DepthBoundedBuilder builder(result);
  try {
    Json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const Json::exception& e) {
    throw JsonTextError(e.what());
  }
  if (builder.tooDeep()) {
    throw JsonTextError("JSON nested deeper than " + std::to_string(maxJsonDepth) + " levels");
  }
  return result;
}

std::optional<Json> parseJsonText(std::string_view text) {
  try {
    return readJsonText(text);
  } catch (const JsonTextError&) {
    return std::nullopt;
  }
}

bool isJsonText(const QByteArray& bytes) {
  const std::string_view text = jsonTextView(bytes);
  DepthBoundedCheck check;
  return Json::sax_parse(text.begin(), text.end(), &check);
}

Json readJsonText(const QByteArray& bytes) {
  return readJsonText(jsonTextView(bytes));
}

std::optional<Json> parseJsonText(const QByteArray& bytes) {
  return parseJsonText(jsonTextView(bytes));
}

}  // namespace lyrette
