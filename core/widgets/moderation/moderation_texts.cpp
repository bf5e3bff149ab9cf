#include "core/widgets/moderation/moderation_texts.h"

#include "core/app/l10n/app_localizations.h"

namespace lyrette {

QString moderationRuleText(ModerationRule rule, const AppLocalizations& texts) {
  switch (rule) {
    case ModerationRule::harassment:
      return texts.moderationRuleHarassment();
    case ModerationRule::harmfulContent:
      return texts.moderationRuleHarmfulContent();
    case ModerationRule::impersonation:
      return texts.moderationRuleImpersonation();
    case ModerationRule::spam:
      return texts.moderationRuleSpam();
    case ModerationRule::infringement:
      return texts.moderationRuleInfringement();
    case ModerationRule::interference:
      return texts.moderationRuleInterference();
  }
  return {};
}

QString removedNoteText(ModerationRule rule, const AppLocalizations& texts, bool showRule) {
  return showRule ? texts.moderationNoteRemoved(moderationRuleText(rule, texts))
                  : texts.moderationNoteRemovedQuiet();
}

}  // namespace lyrette
