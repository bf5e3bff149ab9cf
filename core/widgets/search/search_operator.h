#pragma once

#include "core/utils/enum_tokens.h"

#include <QString>

#include <array>
#include <string_view>

namespace lyrette {

class AppLocalizations;

// The terms the library's search understands before a colon.
enum class SearchOperator { from, artist, vibe, status };

template <>
struct EnumNames<SearchOperator> {
  static constexpr std::array<std::string_view, 4> names{"from", "artist", "vibe", "status"};
};

namespace SearchOperators {
// The operator names in order, joined by "|", for the library's query grammar.
const QString& namePattern();
QString localizedLabel(SearchOperator op, const AppLocalizations& texts);
}  // namespace SearchOperators

}  // namespace lyrette
