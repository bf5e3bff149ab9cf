#pragma once

#include "core/data/models/vocabulary_texts.h"

namespace lyrette {

class AppLocalizations;

// The texts of a catalogue that vibes and reactions are shown and found by.
VocabularyTexts vocabularyOf(const AppLocalizations& catalog);

}  // namespace lyrette
