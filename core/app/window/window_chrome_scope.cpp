#include "core/app/window/window_chrome_scope.h"

#include "core/scopes/ancestor_watch.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"

namespace lyrette {

WindowChromeScope::WindowChromeScope(QQuickItem* parent) : QQuickItem(parent) {
  _watch = new AncestorWatch(
      this, [this] { findOuter(); }, this);
}

WindowChromeScope::~WindowChromeScope() {
  delete _watch;
  disconnect(_outerConnection);
  disconnect(_zoneConnection);
}

WindowChromeController* WindowChromeScope::controller() const {
  if (isSlice() && !_controller) return outer() ? outer()->controller() : nullptr;
  return _controller;
}

void WindowChromeScope::setPaneLeft(double left) {
  if (_paneLeft == left) return;
  _paneLeft = left;
  findOuter();
  update();
}

void WindowChromeScope::setPaneRight(double right) {
  if (_paneRight == right) return;
  _paneRight = right;
  findOuter();
  update();
}

void WindowChromeScope::setOwnPane(bool own) {
  if (_ownPane == own) return;
  _ownPane = own;
  findOuter();
  update();
}

void WindowChromeScope::findOuter() {
  auto* outer = isSlice() && parentItem() ? findScope<WindowChromeScope>(parentItem()) : nullptr;
  if (static_cast<QObject*>(outer) == _outer.data()) return;
  disconnect(_outerConnection);
  _outer = outer;
  if (outer) {
    // The outer controller may change without the chrome changing.
    _outerConnection = connect(outer, &WindowChromeScope::chromeChanged, this, [this] {
      update();
      Q_EMIT chromeChanged();
    });
  }
  update();
  Q_EMIT chromeChanged();
}

void WindowChromeScope::setController(WindowChromeController* controller) {
  if (_controller == controller) return;
  disconnect(_zoneConnection);
  _controller = controller;
  if (controller) {
    _zoneConnection =
        connect(controller, &WindowChromeController::zoneChanged, this, &WindowChromeScope::update);
  }
  update();
  Q_EMIT chromeChanged();
}

void WindowChromeScope::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (_ownPane ? newGeometry.x() != oldGeometry.x() || newGeometry.width() != oldGeometry.width()
               : newGeometry.width() != oldGeometry.width() && !isSlice()) {
    update();
  }
}

void WindowChromeScope::update() {
  WindowChrome next;
  if (_ownPane) {
    // The pane in the outer scope's coordinates, where its chrome starts at 0.
    const double left = outer() ? mapToItem(outer(), QPointF(0, 0)).x() : 0;
    next = (outer() ? outer()->chrome() : WindowChrome{}).slice(left, left + width());
  } else if (isSlice()) {
    next = (outer() ? outer()->chrome() : WindowChrome{}).slice(_paneLeft, _paneRight);
  } else {
    next = WindowChrome::ofWindow(_controller ? _controller->zone() : WindowZone{}, width());
  }
  if (next == _chrome) return;
  _chrome = next;
  Q_EMIT chromeChanged();
}

double WindowChromeScope::paddingTop() const {
  if (isSlice()) return outer() ? outer()->paddingTop() : 0;
  // The platform gives no top padding to a desktop window.
  return _chrome.present ? WindowChrome::band : 0;
}

WindowChrome WindowChromeScope::of(const QQuickItem* context) {
  auto* scope = findScope<WindowChromeScope>(context);
  return scope ? scope->chrome() : WindowChrome{};
}

WindowChromeController* WindowChromeScope::actionsOf(const QQuickItem* context) {
  auto* scope = findScope<WindowChromeScope>(context);
  return scope ? scope->controller() : nullptr;
}

double WindowChromeScope::paddingTopOf(const QQuickItem* context) {
  auto* scope = findScope<WindowChromeScope>(context);
  return scope ? scope->paddingTop() : 0;
}

WindowChromeScopeAttached* WindowChromeScope::qmlAttachedProperties(QObject* object) {
  return makeAttached<WindowChromeScopeAttached>(object);
}

WindowChromeScopeAttached::WindowChromeScopeAttached(QQuickItem* item)
    : QObject(item), _item(item) {
  new AncestorWatch(
      item, [this] { resolve(); }, this);
  resolve();
}

void WindowChromeScopeAttached::resolve() {
  // The item itself may be the scope; its values are for the views below it, and it is one.
  auto* scope = findScope<WindowChromeScope>(_item);
  if (static_cast<QObject*>(scope) == _scope.data()) return;
  disconnect(_scopeConnection);
  _scope = scope;
  if (scope) {
    _scopeConnection = connect(scope, &WindowChromeScope::chromeChanged, this,
                               &WindowChromeScopeAttached::changed);
  }
  Q_EMIT changed();
}

WindowChrome WindowChromeScopeAttached::chrome() const {
  return WindowChromeScope::of(_item);
}
WindowChromeController* WindowChromeScopeAttached::controller() const {
  return WindowChromeScope::actionsOf(_item);
}
double WindowChromeScopeAttached::lineTop() const {
  return ChromeGetters::lineTop(chrome(), WindowChromeScope::paddingTopOf(_item));
}
double WindowChromeScopeAttached::contentTop() const {
  return ChromeGetters::contentTop(chrome(), WindowChromeScope::paddingTopOf(_item));
}
double WindowChromeScopeAttached::controlTop() const {
  return ChromeGetters::controlTop(chrome(), WindowChromeScope::paddingTopOf(_item));
}
double WindowChromeScopeAttached::lineSpanLeft() const {
  return ChromeGetters::lineSpan(chrome(), 0, 0).left;
}
double WindowChromeScopeAttached::lineSpanRight() const {
  return ChromeGetters::lineSpan(chrome(), 0, 0).right;
}

}  // namespace lyrette
