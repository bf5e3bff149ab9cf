#include "core/widgets/moderation/moderation_texts.h"

#include "core/l10n/app_localizations.h"

namespace lyrette {

QString removedNoteText(ModerationRule rule, const AppLocalizations& texts, bool showRule) {
  return showRule ? texts.moderationNoteRemoved(moderationRuleText(rule, texts))
                  : texts.moderationNoteRemovedQuiet();
}

}  // namespace lyrette
