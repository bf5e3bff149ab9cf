#pragma once

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

namespace lyrette {

class AppThemeContext;

// Feeds the design system's theme scope (`scope`, a HalcyThemeScope) with the app's theme for
// the ambient colour scheme and the glass mode, again whenever either changes.
class AppHalcyThemeFeed : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY changed)
  // AppTheme.AppGlassMode: 0 flat, 1 liquid, 2 automatic.
  Q_PROPERTY(int glass READ glass WRITE setGlass NOTIFY changed)

 public:
  explicit AppHalcyThemeFeed(QQuickItem* parent = nullptr);

  QQuickItem* scope() const { return _scope; }
  void setScope(QQuickItem* scope);
  int glass() const { return _glass; }
  void setGlass(int glass);

 Q_SIGNALS:
  void changed();

 private:
  void feed();

  QPointer<QQuickItem> _scope;
  int _glass = 0;
  AppThemeContext* _theme;
};

}  // namespace lyrette
