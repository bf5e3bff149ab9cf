#include "core/widgets/moderation/moderation_texts.h"
#include "core/l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

TEST(ModerationTextsTest, RuleTextsAndTheRemovedNoteLine) {
  const auto& en = AppLocalizations::lookup(QLocale(QStringLiteral("en")));
  const std::pair<ModerationRule, const char*> rules[] = {
      {ModerationRule::harassment, "harassment or bullying"},
      {ModerationRule::harmfulContent, "hateful or harmful content"},
      {ModerationRule::impersonation, "impersonation"},
      {ModerationRule::spam, "spam or advertising"},
      {ModerationRule::infringement, "infringing someone's rights"},
      {ModerationRule::interference, "interfering with the service"},
  };
  for (const auto& [rule, text] : rules) EXPECT_EQ(moderationRuleText(rule, en), text);
  EXPECT_EQ(removedNoteText(ModerationRule::spam, en, true), "Note removed: spam or advertising");
  EXPECT_EQ(removedNoteText(ModerationRule::spam, en, false), "Note removed");
}

}  // namespace
