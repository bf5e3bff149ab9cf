#pragma once

#include "core/app/theme/app_theme.h"

#include <memory>
#include <optional>

namespace lyrette {

// The colours the component kit (buttons, tiles, text fields, popovers, tooltips, toasts)
// draws with.
struct KitColors {
  Brightness brightness = Brightness::dark;
  // Dark system overlays (status icons) on the light theme, light ones on the dark theme.
  bool darkOverlays = false;
  QColor barrier, background, foreground;
  QColor primary, primaryForeground, secondary, secondaryForeground;
  QColor muted, mutedForeground, destructive, destructiveForeground;
  QColor error, errorForeground, card, border;
  bool operator==(const KitColors&) const = default;
};

// The look of popovers and tooltips: a bordered rounded superellipse without shadow.
struct KitSurfaceLook {
  QColor background;
  AppShape shape;
  bool shadows = false;
  bool operator==(const KitSurfaceLook&) const = default;
};

// One text style of a form field, with its variants.
struct KitFieldText {
  AppTextStyle style;
  QColor disabledColor;
  // Only labels change with an error.
  std::optional<QColor> errorColor;
  std::optional<QColor> disabledErrorColor;
  bool operator==(const KitFieldText&) const = default;
};

// The component kit's theme, derived from one application theme.
struct KitTheme {
  // "orvanta/light" or "orvanta/dark".
  QString label;
  // Padded tap targets; never on the desktop.
  bool touchMode = false;
  KitColors colors;
  QString fontFamily;
  QStringList fontFallback;
  // The one text style of the kit's typeface the app replaces.
  AppTextStyle bodyStyle;
  KitSurfaceLook popover;
  KitSurfaceLook tooltip;
  QColor tooltipText;
  KitFieldText fieldLabel;
  KitFieldText fieldDescription;
  KitFieldText fieldError;
  // Tile grounds by attention; none keeps the tile's own.
  QColor tileHovered;
  QColor tileSelected;

  std::optional<QColor> tileBackground(bool hovered, bool pressed, bool selected) const;
  bool operator==(const KitTheme&) const = default;
};

// The kit's theme for an application theme: derived once per theme object and released with
// it, since the derivation builds several style trees and the frame rebuilds often.
std::shared_ptr<const KitTheme> toKitTheme(const std::shared_ptr<const AppTheme>& theme);

// How the kit shows a disabled colour.
QColor kitDisabled(const QColor& color);

}  // namespace lyrette
