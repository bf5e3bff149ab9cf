#pragma once

#include <array>
#include <optional>
#include <string_view>

#include <QString>

#include "core/utils/enum_tokens.h"

namespace lyrette {

// The rule under which moderation removed a letter's note, an avatar or a name.
enum class ModerationRule {
  harassment,
  harmfulContent,
  impersonation,
  spam,
  infringement,
  interference
};

template <>
struct EnumNames<ModerationRule> {
  static constexpr std::array<std::string_view, 6> names{
      "harassment", "harmfulContent", "impersonation", "spam", "infringement", "interference"};
};

// The rule named by token, or none (an unknown rule is no rule).
std::optional<ModerationRule> moderationRuleFromToken(const EnumToken& token);

}  // namespace lyrette
