#include "core/data/models/vibe.h"

#include "core/data/models/vocabulary_texts.h"

namespace lyrette {

std::optional<Vibe> vibeFromToken(const EnumToken& token) {
  return byToken<Vibe>(token);
}

std::array<Vibe, 3> vibesOf(VibeEnergy energy) {
  if (energy == VibeEnergy::quiet) return {Vibe::sadness, Vibe::peacefulness, Vibe::tenderness};
  return {Vibe::joy, Vibe::power, Vibe::tension};
}

QString localizedLabel(Vibe vibe, const VocabularyTexts& texts) {
  static constexpr std::array<QString VocabularyTexts::*, enumCount<Vibe>()> labels{
      &VocabularyTexts::vibeSadness,    &VocabularyTexts::vibePeacefulness,
      &VocabularyTexts::vibeTenderness, &VocabularyTexts::vibeJoy,
      &VocabularyTexts::vibePower,      &VocabularyTexts::vibeTension};
  return texts.*labels[static_cast<std::size_t>(vibe)];
}

}  // namespace lyrette
