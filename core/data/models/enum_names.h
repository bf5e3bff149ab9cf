#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include <QByteArray>
#include <QString>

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

// Exact, case-sensitive match against the names; anything else is no value, so that a token
// from a newer server or an old preference degrades to the caller's fallback.
template <typename E>
constexpr std::optional<E> enumByName(std::string_view token) {
  for (std::size_t i = 0; i < enumCount<E>(); ++i) {
    if (EnumNames<E>::names[i] == token) return static_cast<E>(i);
  }
  return std::nullopt;
}

template <typename E>
std::optional<E> enumByName(const std::optional<QString>& token) {
  if (!token) return std::nullopt;
  const QByteArray utf8 = token->toUtf8();
  return enumByName<E>(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace lyrette
