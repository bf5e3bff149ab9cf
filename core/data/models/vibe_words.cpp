#include "core/data/models/vibe_words.h"

#include <QStringView>

#include "core/data/models/vocabulary_texts.h"
#include "core/utils/fuzzy_match.h"

namespace lyrette {
namespace {

// Shorter queries would match nearly every label and stem.
constexpr qsizetype kShortestQuery = 3;

const QString& stemsOf(Vibe vibe, const VocabularyTexts& texts) {
  static constexpr std::array<QString VocabularyTexts::*, enumCount<Vibe>()> stems{
      &VocabularyTexts::vibeStemsSadness,    &VocabularyTexts::vibeStemsPeacefulness,
      &VocabularyTexts::vibeStemsTenderness, &VocabularyTexts::vibeStemsJoy,
      &VocabularyTexts::vibeStemsPower,      &VocabularyTexts::vibeStemsTension};
  return texts.*stems[static_cast<std::size_t>(vibe)];
}

const QString& energyWordOf(VibeEnergy energy, const VocabularyTexts& texts) {
  return energy == VibeEnergy::quiet ? texts.vibeEnergyQuiet : texts.vibeEnergyLoud;
}

// A stem matches a query that begins with it ("melancholy" by "melanchol") and a query that is
// a beginning of it ("melan").
bool stemMatches(const QString& stems, const QString& query) {
  for (QStringView piece : QStringView(stems).split(u',')) {
    const QString stem = FuzzyMatch::fold(piece.trimmed());
    if (stem.isEmpty()) continue;
    if (query.startsWith(stem) || stem.startsWith(query)) return true;
  }
  return false;
}

}  // namespace

std::vector<Vibe> VibeWords::matching(const QString& query, const VocabularyTexts& texts,
                                      bool energies) {
  const QString folded = FuzzyMatch::fold(query.trimmed());
  if (folded.size() < kShortestQuery) return {};

  if (energies) {
    for (VibeEnergy energy : enumValues<VibeEnergy>()) {
      if (FuzzyMatch::fold(energyWordOf(energy, texts)).contains(folded) ||
          enumNameText(energy).contains(folded)) {
        const auto vibes = vibesOf(energy);
        return {vibes.begin(), vibes.end()};
      }
    }
  }

  std::vector<Vibe> found;
  for (Vibe vibe : enumValues<Vibe>()) {
    if (FuzzyMatch::fold(localizedLabel(vibe, texts)).contains(folded) ||
        enumNameText(vibe).contains(folded) || stemMatches(stemsOf(vibe, texts), folded)) {
      found.push_back(vibe);
    }
  }
  return found;
}

}  // namespace lyrette
