#pragma once

#include "core/data/models/moderation_rule.h"
#include "core/data/models/vocabulary_texts.h"

#include <QString>

namespace lyrette {

class AppLocalizations;

// The texts of a catalogue that vibes and reactions are shown and found by.
VocabularyTexts vocabularyOf(const AppLocalizations& catalog);

// The localized name of a moderation rule, as it reads inside a sentence.
QString moderationRuleText(ModerationRule rule, const AppLocalizations& catalog);

}  // namespace lyrette
