#include "features/shell/layout/shell_layout.h"

#include "core/app/theme/app_typography.h"

namespace lyrette::ShellLayout {

double spacesBottomPadding(bool wide, double windowBottomPadding) {
  if (wide) return windowBottomPadding;
  return AppLayout::bottomBarInset(windowBottomPadding) + kFloatingBarClearance;
}

QMarginsF floatingBarInsets(const QMarginsF& windowPadding) {
  return {windowPadding.left() + kFloatingBarSideInset, 0,
          windowPadding.right() + kFloatingBarSideInset,
          AppLayout::bottomBarInset(windowPadding.bottom())};
}

}  // namespace lyrette::ShellLayout
