#include "core/widgets/sheets/sheet_stack.h"

#include "core/app/theme/app_theme_context.h"
#include "core/app/theme/app_typography.h"
#include "core/scopes/attached_object.h"
#include "core/scopes/dependencies_scope.h"
#include "core/widgets/sheets/sheet_placement.h"
#include "halcy/semantics/semantics_blocker.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>

namespace lyrette {

namespace {
// Popup routes settle in and out over 200 ms; the route's item goes once its exit has run.
constexpr int exitMs = 200;
}  // namespace

SheetStack::SheetStack(QQuickItem* parent) : QQuickItem(parent) {}

struct SheetStack::RouteWaiter {
  int id;
  std::coroutine_handle<> handle;
  std::optional<QVariant> result;
};

struct SheetStack::RouteWait {
  std::vector<RouteWaiter*>& waiters;
  RouteWaiter* waiter;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) {
    waiter->handle = handle;
    waiters.push_back(waiter);
  }
  void await_resume() const noexcept {}
};

SheetStack::~SheetStack() {
  // Waiters resume here and now: a queued resume would never run once the stack is gone.
  for (RouteWaiter* waiter : std::exchange(_waiters, {})) waiter->handle.resume();
}

void SheetStack::setRouteDelegate(QQmlComponent* delegate) {
  if (_routeDelegate == delegate) return;
  _routeDelegate = delegate;
  Q_EMIT routeDelegateChanged();
}

SheetStack* SheetStack::of(const QQuickItem* context) {
  SheetStack* outermost = nullptr;
  for (auto* item = const_cast<QQuickItem*>(context); item; item = item->parentItem()) {
    if (auto* stack = qobject_cast<SheetStack*>(item)) outermost = stack;
    // A page's own frame keeps its stack as a sibling of the page, one level up.
    for (auto* sibling : item->childItems()) {
      if (auto* stack = qobject_cast<SheetStack*>(sibling)) outermost = stack;
    }
  }
  return outermost;
}

bool SheetStack::insideRoute(const QQuickItem* context) const {
  return indexOf(context).has_value();
}

std::optional<size_t> SheetStack::indexOf(const QQuickItem* from) const {
  for (auto* item = from; item; item = item->parentItem()) {
    for (size_t i = 0; i < _routes.size(); ++i) {
      if (_routes[i].item == item) return i;
    }
  }
  return std::nullopt;
}

bool SheetStack::popupActive() const {
  for (const Route& route : _routes) {
    if (route.form == Form::card || route.form == Form::layer) return true;
  }
  return false;
}

int SheetStack::showAppSheet(QQuickItem* context, QQmlComponent* content,
                             const QVariantMap& properties, const QJSValue& onResult) {
  if (!SheetPlacement::isWide(width())) {
    return push(content, Form::bottomSheet, QColor(0, 0, 0, 51), properties, onResult);
  }
  // A sheet opened from a sheet adds no second shade.
  const bool stacked = insideRoute(context) || popupActive();
  const QColor scrim = AppThemeContext::themeOf(context ? context : this)->scheme.scrim;
  return push(content, Form::card, stacked ? QColor(Qt::transparent) : scrim, properties, onResult);
}

int SheetStack::showAppLayer(QQuickItem* context, QQmlComponent* content, bool wholeWindow,
                             const QVariantMap& properties, const QJSValue& onResult) {
  if (wholeWindow) return push(content, Form::wholeWindow, Qt::transparent, properties, onResult);
  const QColor scrim = AppThemeContext::themeOf(context ? context : this)->scheme.scrim;
  return push(content, Form::layer, scrim, properties, onResult);
}

int SheetStack::push(QQmlComponent* content, Form form, QColor barrier,
                     const QVariantMap& properties, const QJSValue& onResult) {
  const int id = _nextId++;
  QQuickItem* item = nullptr;
  halcy::HalcySemanticsBlocker* blocker = nullptr;
  const FocusReturn opener = FocusReturn::ofFocus(window());
  if (_routeDelegate) {
    QQmlContext* creation = _routeDelegate->creationContext();
    QObject* object = _routeDelegate->createWithInitialProperties(
        {{QStringLiteral("stack"), QVariant::fromValue(this)},
         {QStringLiteral("routeId"), id},
         {QStringLiteral("form"), static_cast<int>(form)},
         {QStringLiteral("barrierColor"), barrier},
         {QStringLiteral("content"), QVariant::fromValue(content)},
         {QStringLiteral("contentProperties"), properties}},
        creation ? creation : qmlContext(this));
    item = qobject_cast<QQuickItem*>(object);
    if (!item) {
      delete object;
      throw std::runtime_error(
          ("Cannot create a sheet route: " + _routeDelegate->errorString()).toStdString());
    }
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParentItem(this);
    item->setParent(this);
    item->setSize(size());
    connect(this, &QQuickItem::widthChanged, item, [this, item] { item->setWidth(width()); });
    connect(this, &QQuickItem::heightChanged, item, [this, item] { item->setHeight(height()); });
    // A route is modal: Tab and Shift+Tab go round its own controls, never to the page below.
    QQuickItemPrivate::get(item)->isTabFence = true;
    // And to a screen reader: nothing under it is read or pressed while it is open.
    blocker = new halcy::HalcySemanticsBlocker(item, item);
    blocker->setActive(true);
    item->forceActiveFocus();
  }
  if (!_routes.empty() && _routes.back().item) {
    QQuickItem* below = _routes.back().item;
    below->setProperty("covered", true);
    // A route that adds no shade of its own leaves the one below bright around it: that one
    // takes the shade itself, as the page under the first did.
    const QColor scrim = AppThemeContext::themeOf(below)->scheme.scrim;
    below->setProperty("coveredShade", barrier.alpha() == 0 ? scrim : QColor(Qt::transparent));
  }
  _routes.push_back(
      {id, QString::fromLatin1(routeName), form, barrier, item, onResult, opener, blocker});
  Q_EMIT depthChanged();
  return id;
}

void SheetStack::pop(QQuickItem* from, const QVariant& result) {
  if (_routes.empty()) return;
  close(indexOf(from).value_or(_routes.size() - 1), result);
}

int SheetStack::completeSheetFlow() {
  int closed = 0;
  while (!_routes.empty() && _routes.back().name == QLatin1String(routeName)) {
    close(_routes.size() - 1, {});
    ++closed;
  }
  return closed;
}

void SheetStack::close(size_t index, const QVariant& result) {
  Route route = _routes[index];
  _routes.erase(_routes.begin() + static_cast<std::ptrdiff_t>(index));
  // What it covered comes back at once, while the route's exit still runs.
  if (route.blocker) route.blocker->setActive(false);
  if (route.item) {
    route.item->setProperty("closing", true);
    route.item->setEnabled(false);
    halcy::HalcySemanticsBlocker::retire(route.item);
    // A whole-window layer hides without animation.
    const int delay = route.form == Form::wholeWindow ? 0 : exitMs;
    QTimer::singleShot(delay, route.item, [item = route.item] { item->deleteLater(); });
  }
  if (!_routes.empty() && _routes.back().item) {
    _routes.back().item->setProperty("covered", false);
    _routes.back().item->setProperty("coveredShade", QColor(Qt::transparent));
  }
  // A route closed below the top one leaves the focus where the user is.
  if (index == _routes.size()) restoreFocus(route);
  Q_EMIT depthChanged();
  Q_EMIT routeClosed(route.id, result);
  bool awaited = false;
  for (RouteWaiter* waiter : _waiters) {
    if (waiter->id != route.id) continue;
    waiter->result = result;
    awaited = true;
  }
  // Awaiting callers go on after this event, never inside the handler that closed the route.
  if (awaited) {
    const int id = route.id;
    QMetaObject::invokeMethod(
        this, [this, id] { resumeClosed(id); }, Qt::QueuedConnection);
  }
  if (route.onResult.isCallable()) {
    QJSEngine* engine = qjsEngine(this);
    route.onResult.call({engine ? engine->toScriptValue(result) : QJSValue()});
  }
}

void SheetStack::stepFocus(QQuickItem* route, bool forward) {
  if (!route) return;
  QQuickItem* next = route->nextItemInFocusChain(forward);
  if (next && route->isAncestorOf(next)) next->forceActiveFocus(Qt::TabFocusReason);
}

void SheetStack::stepFocusFrom(QQuickItem* from, bool forward) {
  if (!from) return;
  QQuickItem* route = from;
  while (route && !qobject_cast<SheetStack*>(route->parentItem())) route = route->parentItem();
  QQuickItem* next = from->nextItemInFocusChain(forward);
  if (route && !(next && route->isAncestorOf(next))) {
    // Past the route's last control: round to its first, never to the page below.
    next = route->nextItemInFocusChain(forward);
    if (!(next && route->isAncestorOf(next))) return;
  }
  if (next) next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void SheetStack::restoreFocus(const Route& closed) {
  QQuickItem* top = _routes.empty() ? nullptr : _routes.back().item.data();
  // To what opened the route where the user can reach it (the page below, or the route now on
  // top), else to the main control around it; with neither, to the route now on top.
  if (closed.opener.giveBack(Qt::PopupFocusReason, top)) return;
  if (QQuickItem* landing = FocusLanding::landingIn(top)) {
    landing->forceActiveFocus(Qt::PopupFocusReason);
  } else if (top) {
    top->forceActiveFocus(Qt::PopupFocusReason);
  }
}

QRectF SheetStack::cardGeometry(double cardHeight, bool keyboardOpen) const {
  const auto card = SheetPlacement::card(size(), cardHeight, keyboardOpen);
  return {(width() - card.width) / 2, card.top, card.width, card.maxHeight};
}

double SheetStack::layerBottom(double bottomSafeInset, double keyboardHeight) const {
  return SheetPlacement::layerStageBottom(AppLayout::bottomBarInset(bottomSafeInset),
                                          keyboardHeight);
}

QCoro::Task<QVariant> SheetStack::awaitRoute(int id) {
  RouteWaiter waiter{id, {}, std::nullopt};
  co_await RouteWait{_waiters, &waiter};
  if (!waiter.result) throw SheetStackGone();
  co_return *waiter.result;
}

void SheetStack::resumeClosed(int id) {
  std::vector<RouteWaiter*> closed;
  std::erase_if(_waiters, [&](RouteWaiter* waiter) {
    if (waiter->id != id || !waiter->result) return false;
    closed.push_back(waiter);
    return true;
  });
  for (RouteWaiter* waiter : closed) waiter->handle.resume();
}

QCoro::Task<QVariant> SheetStack::sheet(QQuickItem* context, QQmlComponent* content,
                                        QVariantMap properties) {
  const int id = showAppSheet(context, content, properties);
  return awaitRoute(id);
}

QCoro::Task<QVariant> SheetStack::layer(QQuickItem* context, QQmlComponent* content,
                                        bool wholeWindow, QVariantMap properties) {
  const int id = showAppLayer(context, content, wholeWindow, properties);
  return awaitRoute(id);
}

SheetStackAttached* SheetStack::qmlAttachedProperties(QObject* object) {
  return makeAttached<SheetStackAttached>(object);
}

SheetStack& SheetStackAttached::stack() const {
  if (auto* stack = SheetStack::of(_item)) return *stack;
  throwScopeError(_item, QStringLiteral("SheetStack"));
}

int SheetStackAttached::showAppSheet(QQmlComponent* content, const QVariantMap& properties,
                                     const QJSValue& onResult) {
  return stack().showAppSheet(_item, content, properties, onResult);
}

int SheetStackAttached::showAppLayer(QQmlComponent* content, bool wholeWindow,
                                     const QVariantMap& properties, const QJSValue& onResult) {
  return stack().showAppLayer(_item, content, wholeWindow, properties, onResult);
}

void SheetStackAttached::pop(const QVariant& result) {
  stack().pop(_item, result);
}

int SheetStackAttached::completeSheetFlow() {
  return stack().completeSheetFlow();
}

}  // namespace lyrette
