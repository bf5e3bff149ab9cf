#include "core/app/locale/app_vocabulary.h"

#include "core/l10n/app_localizations.h"

namespace lyrette {

VocabularyTexts vocabularyOf(const AppLocalizations& catalog) {
  return {
      .vibeSadness = catalog.vibeSadness(),
      .vibePeacefulness = catalog.vibePeacefulness(),
      .vibeTenderness = catalog.vibeTenderness(),
      .vibeJoy = catalog.vibeJoy(),
      .vibePower = catalog.vibePower(),
      .vibeTension = catalog.vibeTension(),
      .vibeStemsSadness = catalog.vibeStemsSadness(),
      .vibeStemsPeacefulness = catalog.vibeStemsPeacefulness(),
      .vibeStemsTenderness = catalog.vibeStemsTenderness(),
      .vibeStemsJoy = catalog.vibeStemsJoy(),
      .vibeStemsPower = catalog.vibeStemsPower(),
      .vibeStemsTension = catalog.vibeStemsTension(),
      .vibeEnergyQuiet = catalog.vibeEnergyQuiet(),
      .vibeEnergyLoud = catalog.vibeEnergyLoud(),
      .reactionSkip = catalog.reactionSkip(),
      .reactionGood = catalog.reactionGood(),
      .reactionFire = catalog.reactionFire(),
  };
}

QString moderationRuleText(ModerationRule rule, const AppLocalizations& catalog) {
  switch (rule) {
    case ModerationRule::harassment:
      return catalog.moderationRuleHarassment();
    case ModerationRule::harmfulContent:
      return catalog.moderationRuleHarmfulContent();
    case ModerationRule::impersonation:
      return catalog.moderationRuleImpersonation();
    case ModerationRule::spam:
      return catalog.moderationRuleSpam();
    case ModerationRule::infringement:
      return catalog.moderationRuleInfringement();
    case ModerationRule::interference:
      return catalog.moderationRuleInterference();
  }
  Q_UNREACHABLE();
  return {};
}

}  // namespace lyrette
