#pragma once

#include "core/data/models/json_fwd.h"

#include <QByteArray>

#include <optional>
#include <stdexcept>
#include <string_view>

namespace lyrette {

// The one way a JSON text from outside (a server, a file, the keyring, a drop) becomes a value.
// Nesting past maxJsonDepth is refused while the text is read, before the deep value exists:
// an ordered object that grows copies its members recursively, and a value a few hundred
// kilobytes deep overflows the stack on that copy. No record of ours comes near the bound.
inline constexpr int maxJsonDepth = 256;

// What was wrong with a JSON text: a syntax error (the parser's message) or nesting too deep.
class JsonTextError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws JsonTextError.
Json readJsonText(std::string_view text);
Json readJsonText(const QByteArray& bytes);

// Whether readJsonText would read the text, found without building its value.
bool isJsonText(const QByteArray& bytes);

// None where readJsonText would throw.
std::optional<Json> parseJsonText(std::string_view text);
std::optional<Json> parseJsonText(const QByteArray& bytes);

}  // namespace lyrette
