#pragma once

#include "core/app/theme/app_palette.h"
#include "halcy/painting/shown_painted_item.h"

namespace lyrette {

class AppThemeContext;

// A painted view that takes its colours from the ambient theme and repaints only when what it
// draws changed: subclasses call repaintIf with the result of comparing their inputs. Hidden, it
// keeps no picture (a page's hidden empty and error blocks cost nothing).
class ThemedPaintedItem : public halcy::HalcyShownPaintedItem {
  Q_OBJECT

 public:
  explicit ThemedPaintedItem(QQuickItem* parent = nullptr);

  const AppColorScheme& scheme() const { return _scheme; }
  // How many times the item asked to be repainted; tests read it.
  int repaints() const { return _repaints; }

 protected:
  // The theme's colours may have changed; the default repaints when the scheme differs.
  virtual void schemeChanged() { repaintIf(true); }
  void repaintIf(bool changed);

 private:
  void followTheme();

  AppThemeContext* _theme;
  AppColorScheme _scheme;
  int _repaints = 0;
};

}  // namespace lyrette
