#pragma once

#include "halcy/theme/icon_font.h"

namespace lyrette {

// The bundled icon font at a pixel size, for items that paint glyphs themselves (as
// `IconGlyph` shows them in QML); the design system's menus paint with the same font.
inline QFont iconFont(double size) {
  return halcy::halcyIconFont(size);
}

}  // namespace lyrette
