#pragma once

#include "core/app/locale/app_vocabulary.h"
#include "core/data/models/moderation_rule.h"

#include <QString>

namespace lyrette {

class AppLocalizations;

// The line that stands for a removed note: with the rule for its author, quiet for others.
QString removedNoteText(ModerationRule rule, const AppLocalizations& texts, bool showRule);

}  // namespace lyrette
