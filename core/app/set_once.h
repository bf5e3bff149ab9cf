#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace lyrette {

// A field set exactly once: reading it before, or setting it a second time, is a
// programming error that names the field.
template <typename T>
class SetOnce {
 public:
  explicit SetOnce(const char* name) : _name(name) {}

  void set(T value) {
    if (_value) {
      throw std::logic_error(std::string("Field '") + _name + "' has already been initialized.");
    }
    _value.emplace(std::move(value));
  }

  const T& get() const {
    if (!_value) {
      throw std::logic_error(std::string("Field '") + _name + "' has not been initialized.");
    }
    return *_value;
  }

  bool isSet() const { return _value.has_value(); }

 private:
  const char* _name;
  std::optional<T> _value;
};

}  // namespace lyrette
