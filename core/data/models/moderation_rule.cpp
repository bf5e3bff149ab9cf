#include "core/data/models/moderation_rule.h"

namespace lyrette {

std::optional<ModerationRule> moderationRuleFromToken(const EnumToken& token) {
  return byToken<ModerationRule>(token);
}

}  // namespace lyrette
