#include "core/app/theme/app_halcy_theme_feed.h"

#include "core/app/theme/app_halcy_theme.h"
#include "core/app/theme/app_theme_context.h"
#include "halcy/theme/theme_scope.h"

namespace lyrette {

AppHalcyThemeFeed::AppHalcyThemeFeed(QQuickItem* parent)
    : QQuickItem(parent), _theme(new AppThemeContext(this)) {
  connect(_theme, &AppThemeContext::changed, this, &AppHalcyThemeFeed::feed);
}

void AppHalcyThemeFeed::setScope(QQuickItem* scope) {
  if (_scope == scope) return;
  _scope = scope;
  feed();
  Q_EMIT changed();
}

void AppHalcyThemeFeed::setGlass(int glass) {
  if (_glass == glass) return;
  _glass = glass;
  feed();
  Q_EMIT changed();
}

void AppHalcyThemeFeed::feed() {
  // The scope tells its dependents only when the record differs.
  if (auto* scope = qobject_cast<halcy::HalcyThemeScope*>(_scope.data())) {
    const auto mode = static_cast<AppGlassMode>(_glass);
    halcy::HalcyThemeData data = AppHalcyTheme::of(_theme->colors(), mode, _theme->tapZone());
    if (mode == AppGlassMode::flat) {
      // Flat keeps the controls' own flat faces: no glass scope, so nothing waits for the
      // liquid renderer.
      data.glass.reset();
      data.borders.reset();
      data.liquidBorders.reset();
    }
    scope->setData(data);
  }
}

}  // namespace lyrette
