#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace lyrette {

// Something on the display that a menu should not straddle.
struct DisplayFeature {
  enum class Kind { hinge, fold, cutout };
  Kind kind = Kind::hinge;
  QRectF bounds;
};

// Where a menu may appear: the view's padding and view padding as the menu sees them.
struct MenuViewportInsets {
  QMarginsF padding;
  QMarginsF viewPadding;
  bool operator==(const MenuViewportInsets&) const = default;
};

// The title band of the app's own window chrome.
inline constexpr double kCustomTitleBand = 56;

// The parts of a view that hinges and folds running across it split it into.
std::vector<QRectF> displaySubScreens(QSizeF view, const std::vector<DisplayFeature>& features);

// The insets a context menu works within: with the custom window chrome the title band is
// taken off the top (a menu may reach into it, never below 0); on a view split by hinges or
// folds the view padding grows to keep the menu on the sub-screen nearest the anchor (on a tie
// the later one).
MenuViewportInsets contextMenuViewport(QSizeF view, MenuViewportInsets insets, bool customChrome,
                                       const std::vector<DisplayFeature>& features,
                                       std::optional<QPointF> anchor);

}  // namespace lyrette
