#pragma once

#include <QMarginsF>

namespace lyrette {

// The shell's own measures, in logical pixels.
namespace ShellLayout {

// From this window width on, the sidebar replaces the floating tab bar.
inline constexpr double kWideFrom = 600;
// Room the floating tab bar takes above its inset.
inline constexpr double kFloatingBarClearance = 70;
inline constexpr double kFloatingBarSideInset = 16;
// A hidden floating bar slides down by this many of its own heights.
inline constexpr double kHiddenBarSlide = 2.5;

// Wide is decided by the window's width, not the content area's.
inline bool isWide(double windowWidth) {
  return windowWidth >= kWideFrom;
}

// The bottom padding the spaces see: the window's own on wide windows; on narrow ones enough to
// keep content clear of the floating bar.
double spacesBottomPadding(bool wide, double windowBottomPadding);

// The floating bar's insets from the window's edges (left, right and bottom; top unused).
QMarginsF floatingBarInsets(const QMarginsF& windowPadding);

}  // namespace ShellLayout

}  // namespace lyrette
