#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

class QVariant;

namespace lyrette {

// The wire names of an enumeration, in declaration order. Each enumeration specialises it
// beside its declaration, with a static constexpr std::array<std::string_view, N> names.
template <typename E>
struct EnumNames;

template <typename E>
constexpr std::size_t enumCount() {
  return EnumNames<E>::names.size();
}

// Every value of E in declaration order (the order used for display and matching).
template <typename E>
constexpr std::array<E, enumCount<E>()> enumValues() {
  std::array<E, enumCount<E>()> values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<E>(i);
  return values;
}

template <typename E>
constexpr std::string_view enumName(E value) {
  return EnumNames<E>::names[static_cast<std::size_t>(value)];
}

template <typename E>
QString enumNameText(E value) {
  const std::string_view name = enumName(value);
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The text form of an enumeration value: the type's name, a full stop and the value's name.
template <typename E>
QString enumDottedText(const char* type, E value) {
  return QString::fromLatin1(type) + QLatin1Char('.') + enumNameText(value);
}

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

// The first value of E, in declared order, whose name equals the token exactly
// (case-sensitive); none for an unknown or missing token, so the caller picks its fallback.
template <typename E>
std::optional<E> byToken(const EnumToken& token) {
  if (!token.text()) return std::nullopt;
  for (std::size_t i = 0; i < enumCount<E>(); ++i) {
    const std::string_view name = EnumNames<E>::names[i];
    if (*token.text() == QLatin1String(name.data(), static_cast<qsizetype>(name.size()))) {
      return static_cast<E>(i);
    }
  }
  return std::nullopt;
}

}  // namespace lyrette
