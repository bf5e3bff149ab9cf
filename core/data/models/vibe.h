#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <QString>

#include "core/utils/enum_tokens.h"

namespace lyrette {

struct VocabularyTexts;

// The mood a letter may carry, from the quietest to the loudest; travels as its name.
enum class Vibe { sadness, peacefulness, tenderness, joy, power, tension };

template <>
struct EnumNames<Vibe> {
  static constexpr std::array<std::string_view, 6> names{"sadness", "peacefulness", "tenderness",
                                                         "joy",     "power",        "tension"};
};

// The two words a search can use for a whole half of the vibes; never sent.
enum class VibeEnergy { quiet, loud };

template <>
struct EnumNames<VibeEnergy> {
  static constexpr std::array<std::string_view, 2> names{"quiet", "loud"};
};

// The vibe named by token, or none (case-sensitive; an unknown token is no vibe).
std::optional<Vibe> vibeFromToken(const EnumToken& token);

// The vibes a search for the energy word selects, in vibe order.
std::array<Vibe, 3> vibesOf(VibeEnergy energy);

QString localizedLabel(Vibe vibe, const VocabularyTexts& texts);

}  // namespace lyrette
