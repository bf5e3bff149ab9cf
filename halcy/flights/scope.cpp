#include "halcy/flights/scope.h"

#include "halcy/errors/halcy_error.h"
#include "halcy/live/nearest_item.h"
#include "halcy/motion/frame_driver.h"

#include <QQuickWindow>

#include <algorithm>

namespace halcy {

// A controller's ticker on the scope's window; it forgets the scope if the scope goes first.
class HalcyScope::ScopeTicker final : public HalcyTicker {
 public:
  ScopeTicker(HalcyScope* scope, std::function<void(HalcyMicros)> onTick)
      : _scope(scope), _ticker([onTick = std::move(onTick)](HalcyMicros elapsed, HalcyMicros) {
          onTick(elapsed);
        }) {
    _ticker.setDriver(HalcyFrameDriver::of(scope->window()));
  }
  ~ScopeTicker() override {
    if (_scope) std::erase(_scope->_tickers, this);
  }
  void start() override { _ticker.start(); }
  void stop() override { _ticker.stop(); }
  bool isActive() const override { return _ticker.isActive(); }
  void setDriver(HalcyFrameDriver* driver) { _ticker.setDriver(driver); }
  void forgetScope() { _scope = nullptr; }

 private:
  HalcyScope* _scope;
  HalcyItemTicker _ticker;
};

HalcyScope::HalcyScope(QQuickItem* parent)
    : QQuickItem(parent),
      _frames(this, [this] { runAfterFrame(); }),
      _registry([this](std::function<void()> callback) { postFrame(std::move(callback)); }) {
  if (parent) windowChanged(window());
}

HalcyScope::~HalcyScope() {
  _registry.dispose();
  // The items below leave this scope while the base class takes them apart; by then the
  // registry is gone, so its tags must already have forgotten it.
  const QList<QQuickItem*> children = childItems();
  std::vector<QQuickItem*> below(children.begin(), children.end());
  while (!below.empty()) {
    QQuickItem* item = below.back();
    below.pop_back();
    if (auto* tag = qobject_cast<HalcyTag*>(item); tag && tag->_scope == this) {
      tag->_scope = nullptr;
    }
    const QList<QQuickItem*> next = item->childItems();
    below.insert(below.end(), next.begin(), next.end());
  }
  for (ScopeTicker* ticker : _tickers) {
    ticker->setDriver(nullptr);
    ticker->forgetScope();
  }
}

HalcyScope* HalcyScope::maybeOf(const QQuickItem* item) {
  return halcyNearest<HalcyScope>(item);
}

HalcyScope* HalcyScope::of(const QQuickItem* item) {
  if (HalcyScope* scope = maybeOf(item)) return scope;
  const QString caller =
      item ? QStringLiteral("%1 \"%2\"")
                 .arg(QString::fromUtf8(item->metaObject()->className()), item->objectName())
           : QStringLiteral("no item");
  throw HalcyError(QStringLiteral("No HalcyScope found above this context."),
                   QStringLiteral("The calling item was: %1.").arg(caller),
                   QStringLiteral("Wrap the application once in a HalcyScope, above its "
                                  "navigator, in the root QML of the application view."));
}

std::unique_ptr<HalcyTicker> HalcyScope::createTicker(std::function<void(HalcyMicros)> onTick) {
  auto ticker = std::make_unique<ScopeTicker>(this, std::move(onTick));
  _tickers.push_back(ticker.get());
  return ticker;
}

void HalcyScope::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange) windowChanged(data.window);
}

void HalcyScope::windowChanged(QQuickWindow* window) {
  for (ScopeTicker* ticker : _tickers) ticker->setDriver(HalcyFrameDriver::of(window));
  _frames.setWindow(window);
}

void HalcyScope::runAfterFrame() {
  for (auto& callback : std::exchange(_afterFrame, {})) callback();
}

void HalcyScope::postFrame(std::function<void()> callback) {
  _afterFrame.push_back(std::move(callback));
  if (_frames.window()) {
    _frames.requestFrame();
  } else {
    // Out of a window there are no frames: run on the event loop instead.
    QMetaObject::invokeMethod(this, &HalcyScope::runAfterFrame, Qt::QueuedConnection);
  }
}

// The tag's content: while hidden it is outside every pointer search, so its children take no
// pointer and what lies behind does.
class HalcyTag::Content final : public QQuickItem {
 public:
  bool ignoresPointers = false;
  void setIgnoresPointers(bool ignore) {
    ignoresPointers = ignore;
    // Clipping to an empty shape is what keeps the search out of the children; the content
    // is transparent meanwhile, so the clip shows nothing.
    setFlag(ItemClipsChildrenToShape, ignore);
  }
  bool contains(const QPointF& point) const override {
    return !ignoresPointers && QQuickItem::contains(point);
  }
};

HalcyTag::HalcyTag(QQuickItem* parent) : QQuickItem(parent), _slot(this, new Content) {
  // A parent given here was set before this class could hear of it.
  if (parent) followScope();
}

HalcyTag::~HalcyTag() {
  _mounted = false;
  // A flight in the air outlives its tag; it must not reach back into it, wherever it took off.
  if (_scope) _scope->registry().detachTag(this);
  for (const QPointer<HalcyScope>& left : _leftScopes) {
    if (left && left != _scope) left->registry().detachTag(this);
  }
  if (_scope && _id.isValid()) _scope->registry().unregisterTag(_id, this);
}

void HalcyTag::setTagId(const QVariant& id) {
  if (halcySameTagId(id, _id)) return;
  const QVariant old = _id;
  _id = id;
  if (_scope) {
    HalcyScopeRegistry& registry = _scope->registry();
    if (old.isValid()) registry.unregisterTag(old, this);
    if (_id.isValid()) registry.registerTag(_id, this);
    registry.retagFlight(old, this);
  }
  Q_EMIT tagIdChanged();
}

void HalcyTag::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  _slot.fit();
}

void HalcyTag::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange || change == ItemParentHasChanged) followScope();
}

void HalcyTag::followScope() {
  HalcyScope* scope = HalcyScope::maybeOf(parentItem());
  // A tag without an id is not registered until it gets one.
  const bool hasId = _id.isValid();
  if (scope != _scope) {
    if (_scope && hasId) _scope->registry().unregisterTag(_id, this);
    if (_scope && std::find(_leftScopes.begin(), _leftScopes.end(), _scope) == _leftScopes.end()) {
      std::erase_if(_leftScopes, [](const QPointer<HalcyScope>& left) { return left.isNull(); });
      _leftScopes.push_back(_scope);
    }
    _scope = scope;
    if (_scope && hasId) _scope->registry().registerTag(_id, this);
  } else if (_scope && hasId && isActive()) {
    // Back in the tree: claim the id again if another tag took it meanwhile.
    HalcyScopeRegistry& registry = _scope->registry();
    if (registry.holderOf(_id) != this && !registry.isWaiting(_id, this)) {
      registry.registerTag(_id, this);
    }
  }
  if (!_scope || !hasId) return;
  HalcyScopeFlightPtr flight = _scope->registry().liveFlightOf(_id);
  if (flight && flight->tag() == this) flight->sourceDependenciesChanged();
}

void HalcyTag::hideForFlight() {
  if (!_hidden) setHidden(true);
}

void HalcyTag::reveal() {
  if (_hidden && _mounted) setHidden(false);
}

void HalcyTag::setHidden(bool hidden) {
  _hidden = hidden;
  // A flight can hand off to a tag whose content went meanwhile (its view torn down as the
  // flight ended): there is nothing left to show or hide.
  if (auto* content = static_cast<Content*>(_slot.item())) {
    content->setOpacity(hidden ? 0 : 1);
    content->setIgnoresPointers(hidden);
  }
  Q_EMIT hiddenChanged();
}

std::optional<QRectF> HalcyTag::tryCaptureRect(const QQuickItem* ancestor) const {
  if (!isTreeActive() || !ancestor) return std::nullopt;
  return mapRectToItem(ancestor, boundingRect());
}

void HalcyTag::detachFace(QObject* face) {
  if (_face == face) _face = nullptr;
}

HalcyTag* HalcyTag::of(const QQuickItem* item) {
  return halcyNearest<HalcyTag>(item);
}

bool HalcyTag::hiddenAbove(const QQuickItem* item) {
  const HalcyTag* tag = of(item);
  return tag && tag->isHidden();
}

}  // namespace halcy
