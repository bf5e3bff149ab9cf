#pragma once

#include "core/widgets/layout/focus_landing.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QCoroTask>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QVariant>

#include <coroutine>
#include <optional>
#include <stdexcept>
#include <vector>

class QQmlComponent;

namespace halcy {
class HalcySemanticsBlocker;
}

namespace lyrette {

class SheetStackAttached;

// What an awaited sheet or layer ends with when its stack goes before the route closes (the
// window is being torn down): callers end quietly instead of waiting forever.
class SheetStackGone : public std::runtime_error {
 public:
  SheetStackGone() : std::runtime_error("the sheet stack went before the route closed") {}
};

// The window's stack of sheets and layers, above every page. Each route carries the name
// "app-sheet" and completes with the value its page closes with (none when the barrier, a
// drag, a close button or completeSheetFlow closed it). Views reach the outermost stack above
// them, so sheets cover everything the frame holds.
class SheetStack : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_ATTACHED(SheetStackAttached)
  Q_PROPERTY(QQmlComponent* routeDelegate READ routeDelegate WRITE setRouteDelegate NOTIFY
                 routeDelegateChanged)
  Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

 public:
  enum class Form { card, bottomSheet, layer, wholeWindow };
  Q_ENUM(Form)
  static constexpr auto routeName = "app-sheet";

  struct Route {
    int id;
    QString name;
    Form form;
    QColor barrier;
    QPointer<QQuickItem> item;
    QJSValue onResult;
    // What had the keyboard when the route opened: it gets it back when the route closes.
    FocusReturn opener;
    // Keeps what the route covers (the page, the routes below) from screen readers while open.
    QPointer<halcy::HalcySemanticsBlocker> blocker;
  };

  explicit SheetStack(QQuickItem* parent = nullptr);
  ~SheetStack() override;

  QQmlComponent* routeDelegate() const { return _routeDelegate; }
  void setRouteDelegate(QQmlComponent* delegate);
  int depth() const { return static_cast<int>(_routes.size()); }
  const std::vector<Route>& routes() const { return _routes; }

  // A centred card on windows 600 px wide or more, a bottom sheet otherwise. onResult (may be
  // undefined) is called with the result. Returns the route's id.
  Q_INVOKABLE int showAppSheet(QQuickItem* context, QQmlComponent* content,
                               const QVariantMap& properties = {}, const QJSValue& onResult = {});
  // A layer floating above the bottom edge, or one that takes the whole window.
  Q_INVOKABLE int showAppLayer(QQuickItem* context, QQmlComponent* content, bool wholeWindow,
                               const QVariantMap& properties = {}, const QJSValue& onResult = {});
  // Closes the route that holds item (or the top route without one) with result.
  Q_INVOKABLE void pop(QQuickItem* from = nullptr, const QVariant& result = {});
  // Closes every app sheet on top at once; returns how many closed.
  Q_INVOKABLE int completeSheetFlow();
  // Moves the focus to route's next (or previous) control; without one inside it, it stays.
  Q_INVOKABLE void stepFocus(QQuickItem* route, bool forward);
  // Tab or Shift+Tab from a control that would type the tab (a multi-line editor): on to the
  // next control, kept among its route's when it stands on a sheet.
  static void stepFocusFrom(QQuickItem* from, bool forward);
  // The card's rectangle inside the stack for content that wants cardHeight.
  Q_INVOKABLE QRectF cardGeometry(double cardHeight, bool keyboardOpen) const;
  Q_INVOKABLE double layerBottom(double bottomSafeInset, double keyboardHeight) const;

  // Awaitable forms for C++ callers; they throw SheetStackGone when the stack goes first.
  QCoro::Task<QVariant> sheet(QQuickItem* context, QQmlComponent* content,
                              QVariantMap properties = {});
  QCoro::Task<QVariant> layer(QQuickItem* context, QQmlComponent* content, bool wholeWindow,
                              QVariantMap properties = {});

  // The outermost stack above context, or none.
  static SheetStack* of(const QQuickItem* context);
  static SheetStackAttached* qmlAttachedProperties(QObject* object);

 Q_SIGNALS:
  void routeDelegateChanged();
  void depthChanged();
  void routeClosed(int id, const QVariant& result);

 private:
  int push(QQmlComponent* content, Form form, QColor barrier, const QVariantMap& properties,
           const QJSValue& onResult);
  struct RouteWaiter;
  struct RouteWait;
  QCoro::Task<QVariant> awaitRoute(int id);
  void resumeClosed(int id);
  std::optional<size_t> indexOf(const QQuickItem* item) const;
  bool insideRoute(const QQuickItem* context) const;
  bool popupActive() const;
  void close(size_t index, const QVariant& result);
  void restoreFocus(const Route& closed);

  QPointer<QQmlComponent> _routeDelegate;
  std::vector<Route> _routes;
  int _nextId = 1;
  // Callers awaiting a route; each lives in its awaiting coroutine's frame.
  std::vector<RouteWaiter*> _waiters;
};

}  // namespace lyrette

namespace lyrette {

// `SheetStack.showAppSheet(component, properties, onResult)` and the other calls from any item,
// with that item as the context.
class SheetStackAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

 public:
  explicit SheetStackAttached(QQuickItem* item) : QObject(item), _item(item) {}

  Q_INVOKABLE int showAppSheet(QQmlComponent* content, const QVariantMap& properties = {},
                               const QJSValue& onResult = {});
  Q_INVOKABLE int showAppLayer(QQmlComponent* content, bool wholeWindow = false,
                               const QVariantMap& properties = {}, const QJSValue& onResult = {});
  // Closes the sheet or layer this item lies in, with result.
  Q_INVOKABLE void pop(const QVariant& result = {});
  Q_INVOKABLE int completeSheetFlow();

 private:
  SheetStack& stack() const;

  QPointer<QQuickItem> _item;
};

}  // namespace lyrette
