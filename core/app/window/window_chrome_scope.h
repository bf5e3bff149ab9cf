#pragma once

#include "core/app/window/window_chrome.h"
#include "core/app/window/window_chrome_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQuickItem>

#include <cmath>

namespace lyrette {

class WindowChromeScopeAttached;

// Hands the chrome geometry (for this item's width) and its controller to the views below,
// with the media padding the frame has grown by the title strip. A scope given a pane
// (paneLeft, paneRight in the nearest outer scope's coordinates) is a slice instead: it shows
// that scope's chrome as the pane sees it, with that scope's controller. With ownPane the pane
// is the scope's own horizontal extent within the outer scope, followed as the scope moves.
class WindowChromeScope : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(WindowChromeScopeAttached)
  Q_PROPERTY(lyrette::WindowChromeController* controller READ controller WRITE setController NOTIFY
                 chromeChanged)
  Q_PROPERTY(lyrette::WindowChrome chrome READ chrome NOTIFY chromeChanged)
  // The media padding's top: the platform's plus the title strip while the chrome is present.
  Q_PROPERTY(double paddingTop READ paddingTop NOTIFY chromeChanged)
  Q_PROPERTY(double paneLeft READ paneLeft WRITE setPaneLeft NOTIFY chromeChanged)
  Q_PROPERTY(double paneRight READ paneRight WRITE setPaneRight NOTIFY chromeChanged)
  Q_PROPERTY(bool ownPane READ ownPane WRITE setOwnPane NOTIFY chromeChanged)

 public:
  explicit WindowChromeScope(QQuickItem* parent = nullptr);
  ~WindowChromeScope() override;

  WindowChromeController* controller() const;
  void setController(WindowChromeController* controller);
  double paneLeft() const { return _paneLeft; }
  void setPaneLeft(double left);
  double paneRight() const { return _paneRight; }
  void setPaneRight(double right);
  bool ownPane() const { return _ownPane; }
  void setOwnPane(bool own);
  bool isSlice() const { return _ownPane || (!std::isnan(_paneLeft) && !std::isnan(_paneRight)); }
  const WindowChrome& chrome() const { return _chrome; }
  double paddingTop() const;

  // The chrome of the nearest scope, or the empty chrome.
  static WindowChrome of(const QQuickItem* context);
  // The controller of the nearest scope, or none.
  static WindowChromeController* actionsOf(const QQuickItem* context);
  static double paddingTopOf(const QQuickItem* context);

  static WindowChromeScopeAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void chromeChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void update();
  void findOuter();

  QPointer<WindowChromeController> _controller;
  // Deleted first: the base class announces its own unparenting while it is destroyed.
  QObject* _watch = nullptr;
  // Untyped: a scope being destroyed is no longer of its own type; outer() casts.
  QPointer<QObject> _outer;
  WindowChromeScope* outer() const { return qobject_cast<WindowChromeScope*>(_outer.data()); }
  QMetaObject::Connection _outerConnection;
  double _paneLeft = std::nan("");
  double _paneRight = std::nan("");
  bool _ownPane = false;
  QMetaObject::Connection _zoneConnection;
  WindowChrome _chrome;
};

// `WindowChromeScope.chrome`, `.controller` and the layout getters, for any item.
class WindowChromeScopeAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(lyrette::WindowChrome chrome READ chrome NOTIFY changed)
  Q_PROPERTY(lyrette::WindowChromeController* controller READ controller NOTIFY changed)
  Q_PROPERTY(double lineTop READ lineTop NOTIFY changed)
  Q_PROPERTY(double contentTop READ contentTop NOTIFY changed)
  Q_PROPERTY(double controlTop READ controlTop NOTIFY changed)
  Q_PROPERTY(double lineSpanLeft READ lineSpanLeft NOTIFY changed)
  Q_PROPERTY(double lineSpanRight READ lineSpanRight NOTIFY changed)

 public:
  explicit WindowChromeScopeAttached(QQuickItem* item);

  WindowChrome chrome() const;
  WindowChromeController* controller() const;
  double lineTop() const;
  double contentTop() const;
  double controlTop() const;
  double lineSpanLeft() const;
  double lineSpanRight() const;

 Q_SIGNALS:
  void changed();

 private:
  void resolve();

  QPointer<QQuickItem> _item;
  // Only compared; untyped, as a scope being destroyed is no longer of its own type.
  QPointer<QObject> _scope;
  QMetaObject::Connection _scopeConnection;
};

}  // namespace lyrette
