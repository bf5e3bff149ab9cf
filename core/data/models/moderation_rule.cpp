#include "core/data/models/moderation_rule.h"

namespace lyrette {

std::optional<ModerationRule> moderationRuleFromToken(const std::optional<QString>& token) {
  return enumByName<ModerationRule>(token);
}

}  // namespace lyrette
