/*
 * Keeps a stack of Back callbacks and feeds it from a window's Escape and Back keys. A filter on
 * the window's root item turns an unhandled key press into handleBack, which takes off the newest
 * entry and runs its callback. halcyBackRouteOf first asks the installed lookup and then falls
 * back to the window's route, which a child object of the window holds and later calls find again.
 */
#include "halcy/flights/back_route.h"

#include <QKeyEvent>

#include <algorithm>

namespace halcy {

HalcyBackEntryId HalcyBackEntries::addEntry(std::function<void()> onRemoved) {
  const HalcyBackEntryId id = _next++;
  _entries.push_back({id, std::move(onRemoved)});
  return id;
}

void HalcyBackEntries::removeEntry(HalcyBackEntryId entry) {
  auto it = std::find_if(_entries.begin(), _entries.end(),
                         [entry](const Entry& e) { return e.id == entry; });
  if (it == _entries.end()) return;
  // The callback is moved out and its entry erased before it runs, so it may add or remove entries
  // freely, and removing the same id again finds nothing.
  const std::function<void()> onRemoved = std::move(it->onRemoved);
  _entries.erase(it);
  if (onRemoved) onRemoved();
}

bool HalcyBackEntries::handleBack() {
  if (_entries.empty()) return false;
  removeEntry(_entries.back().id);
  return true;
}

class HalcyWindowBackRoute::KeyFilter final : public QObject {
 public:
  explicit KeyFilter(HalcyWindowBackRoute& route) : _route(route) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape && key->key() != Qt::Key_Back) return false;
    // The modifier test comes first, so Shift+Escape takes no entry. Returning false lets the key
    // travel on when there is nothing to go back from.
    if (key->modifiers() != Qt::NoModifier || !_route.handleBack()) return false;
    key->accept();
    return true;
  }

 private:
  HalcyWindowBackRoute& _route;
};

namespace {

// Keeps a window's route for as long as the window lives.
class RouteHolder final : public QObject {
 public:
  // Being a child of the window, the holder is deleted with it and drops its share of the route.
  RouteHolder(QQuickWindow* window, std::shared_ptr<HalcyWindowBackRoute> route)
      : QObject(window), route(std::move(route)) {
    setObjectName(QStringLiteral("halcyBackRoute"));
  }
  std::shared_ptr<HalcyWindowBackRoute> route;
};

HalcyBackRouteLookup& lookupSlot() {
  static HalcyBackRouteLookup lookup;
  return lookup;
}

}  // namespace

std::shared_ptr<HalcyWindowBackRoute> HalcyWindowBackRoute::of(QQuickWindow* window) {
  if (!window) return nullptr;
  for (QObject* child : window->children()) {
    if (auto* holder = dynamic_cast<RouteHolder*>(child)) return holder->route;
  }
  auto route = std::make_shared<HalcyWindowBackRoute>(window);
  new RouteHolder(window, route);
  return route;
}

HalcyWindowBackRoute::HalcyWindowBackRoute(QQuickWindow* window)
    : _window(window), _filter(std::make_unique<KeyFilter>(*this)) {
  // Keys bubble from the focused item up to the root; what reaches it was not taken.
  window->contentItem()->installEventFilter(_filter.get());
}

HalcyWindowBackRoute::~HalcyWindowBackRoute() {
  // Another owner of the shared pointer can keep the route longer than the window; the QPointer is
  // then null and there is no root item left to touch.
  if (_window) _window->contentItem()->removeEventFilter(_filter.get());
}

void setHalcyBackRouteLookup(HalcyBackRouteLookup lookup) {
  lookupSlot() = std::move(lookup);
}

HalcyBackRoutePtr halcyBackRouteOf(const QQuickItem* context) {
  if (!context) return nullptr;
  if (const HalcyBackRouteLookup& lookup = lookupSlot()) {
    if (HalcyBackRoutePtr route = lookup(context)) return route;
  }
  // An item that is in no window yields null here, so callers must expect a null route.
  return HalcyWindowBackRoute::of(context->window());
}

}  // namespace halcy
