#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <QString>

#include "core/utils/enum_tokens.h"

namespace lyrette {

struct VocabularyTexts;

// A reader's answer to a letter; travels as its name.
enum class Reaction { skip, maybe, good, fire };

template <>
struct EnumNames<Reaction> {
  static constexpr std::array<std::string_view, 4> names{"skip", "maybe", "good", "fire"};
};

// The reaction named by token, or none (case-sensitive: "Fire" is no reaction).
std::optional<Reaction> reactionFromToken(const EnumToken& token);

// skip and maybe share one label.
QString localizedLabel(Reaction reaction, const VocabularyTexts& texts);

// The note a reaction carries after an edit: no edit keeps the previous note, a blank edit
// removes it, any other edit is kept as typed (not trimmed).
std::optional<QString> reactionNoteAfter(const std::optional<QString>& edited,
                                         const std::optional<QString>& previous);

}  // namespace lyrette
