#pragma once

#include <array>
#include <string_view>

#include <QString>

#include "core/utils/enum_tokens.h"

namespace lyrette {

// The operators a library search understands, as typed before a colon ("from:kit").
enum class SearchOperator { from, artist, vibe, status };

template <>
struct EnumNames<SearchOperator> {
  static constexpr std::array<std::string_view, 4> names{"from", "artist", "vibe", "status"};
};

// The operator names in order, joined by "|".
const QString& searchOperatorNamePattern();

}  // namespace lyrette
