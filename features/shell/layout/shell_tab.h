#pragma once

#include <QString>

#include <array>
#include <string_view>

#include "core/utils/enum_tokens.h"

namespace lyrette {

class AppLocalizations;

// The shell's three tab spaces, in tab order.
enum class ShellTab { library, mail, profile };

template <>
struct EnumNames<ShellTab> {
  static constexpr std::array<std::string_view, 3> names{"library", "mail", "profile"};
};

// "ShellTab.library"
QString shellTabText(ShellTab tab);

// "Library", "Mail", "Profile" in the catalogue's language.
QString shellTabLabelOf(ShellTab tab, const AppLocalizations& catalog);

// The icon-font code point of the tab's glyph.
char16_t shellTabGlyphOf(ShellTab tab);
inline constexpr char16_t kSendGlyph = 0xE398;

}  // namespace lyrette
