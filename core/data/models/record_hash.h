#pragma once

#include <cstddef>
#include <optional>
#include <type_traits>

#include <QHashFunctions>

namespace lyrette {

// Combines the hashes of a record's fields in order, so that records equal field by field hash
// alike. Optional fields hash their presence too.
class RecordHash {
 public:
  explicit RecordHash(std::size_t seed) : _value(seed) {}

  template <typename T>
  RecordHash& add(const T& field) {
    using ::qHash;  // Qt's own, hidden by the records' overloads in this namespace
    if constexpr (std::is_enum_v<T>) {
      mix(qHash(static_cast<std::underlying_type_t<T>>(field)));
    } else {
      mix(qHash(field));
    }
    return *this;
  }

  template <typename T>
  RecordHash& add(const std::optional<T>& field) {
    add(field.has_value());
    if (field) add(*field);
    return *this;
  }

  std::size_t value() const { return _value; }

 private:
  void mix(std::size_t hash) { _value ^= hash + 0x9e3779b9 + (_value << 6) + (_value >> 2); }
  std::size_t _value;
};

}  // namespace lyrette
