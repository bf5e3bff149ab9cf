#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <ranges>

class QVariant;

namespace lyrette {

// A token read back from JSON or from the preferences. Only a text can name a value: a number,
// a list, null or nothing at all is no token.
class EnumToken {
 public:
  EnumToken() = default;
  EnumToken(std::nullopt_t) {}
  EnumToken(const QString& text) : _text(text) {}
  EnumToken(const char* text) : _text(QString::fromUtf8(text)) {}
  EnumToken(std::optional<QString> text) : _text(std::move(text)) {}
  EnumToken(const nlohmann::ordered_json& json);
  EnumToken(const QVariant& value);

  const std::optional<QString>& text() const { return _text; }

 private:
  std::optional<QString> _text;
};

// The first of the values, in their declared order, whose name equals the token exactly
// (case-sensitive); none for an unknown or missing token, so the caller picks its fallback.
// nameOf maps a value to its name.
template <std::ranges::input_range Values, typename NameOf>
std::optional<std::ranges::range_value_t<Values>> byToken(const Values& values,
                                                          const EnumToken& token, NameOf nameOf) {
  if (!token.text()) return std::nullopt;
  for (const auto& value : values) {
    if (nameOf(value) == *token.text()) return value;
  }
  return std::nullopt;
}

}  // namespace lyrette
