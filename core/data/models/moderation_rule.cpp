#include "core/data/models/moderation_rule.h"

namespace lyrette {

QString nameOf(ModerationRule rule) {
  switch (rule) {
    case ModerationRule::harassment: return QStringLiteral("harassment");
    case ModerationRule::harmfulContent: return QStringLiteral("harmfulContent");
    case ModerationRule::impersonation: return QStringLiteral("impersonation");
    case ModerationRule::spam: return QStringLiteral("spam");
    case ModerationRule::infringement: return QStringLiteral("infringement");
    case ModerationRule::interference: return QStringLiteral("interference");
  }
  return {};
}

std::optional<ModerationRule> moderationRuleFromToken(const EnumToken& token) {
  return byToken(allModerationRules, token, [](ModerationRule rule) { return nameOf(rule); });
}

}  // namespace lyrette
