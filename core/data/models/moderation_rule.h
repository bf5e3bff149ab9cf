#pragma once

#include "core/utils/enum_tokens.h"

#include <QString>

#include <array>
#include <optional>

namespace lyrette {

// The rules under which moderation removes content; travels as the value's name.
enum class ModerationRule { harassment, harmfulContent, impersonation, spam, infringement, interference };

inline constexpr std::array allModerationRules{
    ModerationRule::harassment,   ModerationRule::harmfulContent, ModerationRule::impersonation,
    ModerationRule::spam,         ModerationRule::infringement,   ModerationRule::interference};

QString nameOf(ModerationRule rule);

// The rule with that name, or none.
std::optional<ModerationRule> moderationRuleFromToken(const EnumToken& token);

}  // namespace lyrette
