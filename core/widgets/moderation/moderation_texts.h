#pragma once

#include "core/data/models/moderation_rule.h"

#include <QString>

namespace lyrette {

class AppLocalizations;

// The rule a removal names, in the catalogue's words.
QString moderationRuleText(ModerationRule rule, const AppLocalizations& texts);
// The line that stands for a removed note: with the rule for its author, quiet for others.
QString removedNoteText(ModerationRule rule, const AppLocalizations& texts, bool showRule);

}  // namespace lyrette
