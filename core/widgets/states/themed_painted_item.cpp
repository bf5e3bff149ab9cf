#include "core/widgets/states/themed_painted_item.h"

#include "core/app/theme/app_theme_context.h"

namespace lyrette {

ThemedPaintedItem::ThemedPaintedItem(QQuickItem* parent)
    : halcy::HalcyShownPaintedItem(parent),
      _theme(new AppThemeContext(this)),
      _scheme(_theme->colors()) {
  setAntialiasing(true);
  connect(_theme, &AppThemeContext::changed, this, &ThemedPaintedItem::followTheme);
}

void ThemedPaintedItem::followTheme() {
  const AppColorScheme next = _theme->colors();
  if (next == _scheme) return;
  _scheme = next;
  schemeChanged();
}

void ThemedPaintedItem::repaintIf(bool changed) {
  if (!changed) return;
  ++_repaints;
  update();
}

}  // namespace lyrette
