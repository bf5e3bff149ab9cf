#include "halcy/semantics/semantics_blocker.h"

#include "halcy/semantics/accessible_faces.h"
#include "halcy/semantics/item_accessible.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QAccessible>
#include <QHash>
#include <QQuickWindow>

#include <algorithm>

namespace halcy {

namespace {

struct Hold {
  int count = 0;
  // Whether Qt Quick gave the item a node of its own before it was covered.
  bool wasAccessible = false;
  QMetaObject::Connection gone;
};

// Never destroyed: an item going late at exit still finds it.
QHash<const QObject*, Hold>& holds() {
  static auto* held = new QHash<const QObject*, Hold>;
  return *held;
}

// What a covered item shows assistive technology: nothing to read, press or enter.
class CoveredAccessible final : public HalcyItemAccessible {
 public:
  using HalcyItemAccessible::HalcyItemAccessible;
  QAccessible::Role role() const override { return QAccessible::Pane; }
  QString text(QAccessible::Text) const override { return {}; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = true;
    return state;
  }
  QRect rect() const override { return {}; }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

// Answers at the object's own class, before any factory that answers further up its chain
// (Qt Quick's at QQuickItem).
QAccessibleInterface* coveredFactory(const QString&, QObject* object) {
  if (!object || !holds().contains(object)) return nullptr;
  return new CoveredAccessible(static_cast<QQuickItem*>(object));
}

void installCoveredFactory() {
  static const bool installed = [] {
    halcyInstallAccessibleFactory(&coveredFactory);
    return true;
  }();
  Q_UNUSED(installed);
}

// The nodes item shows assistive technology: its own, or those of its nearest descendants
// that have one.
void collectExposed(QQuickItem* item, QList<QQuickItem*>& nodes) {
  if (QQuickItemPrivate::get(item)->isAccessible) {
    nodes << item;
    return;
  }
  for (QQuickItem* child : item->childItems()) collectExposed(child, nodes);
}

QList<QQuickItem*> exposedNodes(QQuickItem* item) {
  QList<QQuickItem*> nodes;
  collectExposed(item, nodes);
  return nodes;
}

// A cached face is asked for again: the next query goes through the factories, which now
// answer differently for item.
void forgetFace(QQuickItem* item) {
  if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(face));
  }
}

// The object of the node item's own node hangs under: its nearest ancestor with a node, or
// the window.
QObject* accessibleParentOf(QQuickItem* item) {
  QQuickWindow* window = item->window();
  QQuickItem* root = window ? window->contentItem() : nullptr;
  for (QQuickItem* parent = item->parentItem(); parent && parent != root;
       parent = parent->parentItem()) {
    if (QQuickItemPrivate::get(parent)->isAccessible) return parent;
  }
  return window;
}

void send(QObject* object, QAccessible::Event type) {
  QAccessibleEvent event(object, type);
  QAccessible::updateAccessibility(&event);
}

void cover(QQuickItem* item) {
  auto found = holds().find(item);
  if (found != holds().end()) {
    ++found->count;
    return;
  }
  installCoveredFactory();
  const QList<QQuickItem*> going = exposedNodes(item);
  forgetFace(item);
  QQuickItemPrivate* d = QQuickItemPrivate::get(item);
  Hold hold{1, d->isAccessible, {}};
  hold.gone = QObject::connect(item, &QObject::destroyed, [item] { holds().remove(item); });
  holds().insert(item, hold);
  // A node of its own ends Qt Quick's walk here: nothing under it is reached.
  d->isAccessible = true;
  if (!QAccessible::isActive()) return;
  // Screen readers hear that the nodes stopped showing, that an empty node took their place,
  // and that their parent's children changed.
  for (QQuickItem* node : going) send(node, QAccessible::ObjectHide);
  if (!hold.wasAccessible) send(item, QAccessible::ObjectCreated);
  if (QObject* parent = accessibleParentOf(item)) send(parent, QAccessible::ObjectReorder);
}

void uncover(QQuickItem* item) {
  auto found = holds().find(item);
  if (found == holds().end() || --found->count > 0) return;
  const bool wasAccessible = found->wasAccessible;
  QObject::disconnect(found->gone);
  // Told while the empty node still stands, so its parent is the one screen readers know.
  if (!wasAccessible && QAccessible::isActive()) send(item, QAccessible::ObjectDestroyed);
  QQuickItemPrivate::get(item)->isAccessible = wasAccessible;
  holds().erase(found);
  forgetFace(item);
  if (!QAccessible::isActive()) return;
  for (QQuickItem* node : exposedNodes(item)) send(node, QAccessible::ObjectShow);
  if (QObject* parent = accessibleParentOf(item)) send(parent, QAccessible::ObjectReorder);
}

}  // namespace

HalcySemanticsBlocker::HalcySemanticsBlocker(QQuickItem* layer, QObject* parent)
    : QObject(parent), _layer(layer) {}

HalcySemanticsBlocker::~HalcySemanticsBlocker() {
  setActive(false);
}

bool HalcySemanticsBlocker::isCovered(const QQuickItem* item) {
  for (; item; item = item->parentItem()) {
    if (holds().contains(item)) return true;
  }
  return false;
}

void HalcySemanticsBlocker::retire(QQuickItem* layer) {
  // Never uncovered: the hold goes with the item.
  if (layer) cover(layer);
}

void HalcySemanticsBlocker::setActive(bool active) {
  if (_active == active) return;
  _active = active;
  refresh();
}

std::vector<QQuickItem*> HalcySemanticsBlocker::coveredNow() const {
  std::vector<QQuickItem*> covered;
  if (!_active || !_layer) return covered;
  QQuickWindow* window = _layer->window();
  QQuickItem* root = window ? window->contentItem() : nullptr;
  for (QQuickItem* at = _layer; at && at != root; at = at->parentItem()) {
    QQuickItem* parent = at->parentItem();
    if (!parent) break;
    for (QQuickItem* sibling : QQuickItemPrivate::get(parent)->paintOrderChildItems()) {
      if (sibling == at) break;
      // A plain leaf (a ground, a shade) shows nothing to cover; it is watched instead.
      if (!QQuickItemPrivate::get(sibling)->isAccessible && sibling->childItems().isEmpty()) {
        continue;
      }
      covered.push_back(sibling);
    }
  }
  return covered;
}

void HalcySemanticsBlocker::refresh() {
  _refreshQueued = false;
  const std::vector<QQuickItem*> now = coveredNow();
  std::vector<QPointer<QQuickItem>> kept;
  for (const QPointer<QQuickItem>& item : _held) {
    if (!item) continue;
    if (std::find(now.begin(), now.end(), item.data()) != now.end()) {
      kept.push_back(item);
    } else {
      uncover(item);
    }
  }
  for (QQuickItem* item : now) {
    const bool held = std::any_of(kept.begin(), kept.end(),
                                  [item](const QPointer<QQuickItem>& k) { return k == item; });
    if (held) continue;
    cover(item);
    kept.emplace_back(item);
  }
  _held = std::move(kept);
  watch();
}

void HalcySemanticsBlocker::scheduleRefresh() {
  if (_refreshQueued) return;
  _refreshQueued = true;
  // After the change that moved the layer or its neighbours has settled.
  QMetaObject::invokeMethod(this, &HalcySemanticsBlocker::refresh, Qt::QueuedConnection);
}

void HalcySemanticsBlocker::watch() {
  for (const QMetaObject::Connection& connection : _watched) disconnect(connection);
  _watched.clear();
  if (!_active || !_layer) return;
  // The layer entering a window, or any item on its way up gaining or losing neighbours,
  // changes what lies under it.
  _watched.push_back(
      connect(_layer, &QQuickItem::windowChanged, this, &HalcySemanticsBlocker::scheduleRefresh));
  for (QQuickItem* at = _layer; at; at = at->parentItem()) {
    _watched.push_back(
        connect(at, &QQuickItem::parentChanged, this, &HalcySemanticsBlocker::scheduleRefresh));
    QQuickItem* parent = at->parentItem();
    if (!parent) continue;
    for (QQuickItem* sibling : parent->childItems()) {
      // A sibling gaining children may now show nodes (the parent's own change comes below).
      if (sibling != at && sibling->childItems().isEmpty()) {
        _watched.push_back(connect(sibling, &QQuickItem::childrenChanged, this,
                                   &HalcySemanticsBlocker::scheduleRefresh));
      }
    }
    _watched.push_back(connect(parent, &QQuickItem::childrenChanged, this,
                               &HalcySemanticsBlocker::scheduleRefresh));
  }
}

}  // namespace halcy
