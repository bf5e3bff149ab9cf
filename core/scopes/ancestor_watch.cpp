#include "core/scopes/ancestor_watch.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquickitemchangelistener_p.h>

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace lyrette {

// One per item that a watch lies below: hears, as a change listener of its item, when the item
// moves to another parent, and passes that on to the hubs of its children and to its own
// watches, so that a watch costs one entry in a list however deep its item lies (a list builds
// many rows deep in the window, each with several watches). A hub is neither an object nor a
// connection: it goes with its item.
class AncestorHub final : public QQuickItemChangeListener {
 public:
  // The item's hub, made on first use.
  static AncestorHub* of(QQuickItem* item);
  ~AncestorHub() override;
  Q_DISABLE_COPY_MOVE(AncestorHub)

 private:
  friend class AncestorWatch;
  explicit AncestorHub(QQuickItem* item);
  void link();
  void unlink();
  void moved();
  void itemParentChanged(QQuickItem* item, QQuickItem* parent) override;
  void itemDestroyed(QQuickItem* item) override;

  QQuickItem* _item;
  AncestorHub* _up = nullptr;
  std::vector<AncestorHub*> _down;
  std::vector<AncestorWatch*> _watches;
  // Set while the hub tells its watches, so that it learns when it goes meanwhile.
  bool* _gone = nullptr;
};

namespace {

constexpr auto kHubChanges = QQuickItemPrivate::Parent | QQuickItemPrivate::Destroyed;

// Items are made, moved and destroyed on the GUI thread.
QHash<const QQuickItem*, AncestorHub*>& hubs() {
  static QHash<const QQuickItem*, AncestorHub*> byItem;
  return byItem;
}

template <typename T>
void dropHubEntry(std::vector<T*>& list, T* one) {
  const auto it = std::find(list.begin(), list.end(), one);
  if (it != list.end()) list.erase(it);
}

}  // namespace

AncestorHub* AncestorHub::of(QQuickItem* item) {
  if (AncestorHub* hub = hubs().value(item)) return hub;
  return new AncestorHub(item);
}

AncestorHub::AncestorHub(QQuickItem* item) : _item(item) {
  hubs().insert(item, this);
  QQuickItemPrivate::get(item)->addItemChangeListener(this, kHubChanges);
  link();
}

AncestorHub::~AncestorHub() {
  if (_gone) *_gone = true;
  unlink();
  for (AncestorHub* down : _down) down->_up = nullptr;
  for (AncestorWatch* watch : _watches) watch->_hub = nullptr;
  hubs().remove(_item);
}

void AncestorHub::link() {
  if (QQuickItem* parent = _item->parentItem()) {
    _up = of(parent);
    _up->_down.push_back(this);
  }
}

void AncestorHub::unlink() {
  if (_up) dropHubEntry(_up->_down, this);
  _up = nullptr;
}

void AncestorHub::moved() {
  // A watch's owner may let go of watches, items or this hub's item while it hears: walk
  // copies, and stop once this hub has gone.
  bool gone = false;
  bool* outer = std::exchange(_gone, &gone);
  const std::vector<AncestorWatch*> watches = _watches;
  for (AncestorWatch* watch : watches) {
    if (std::find(_watches.begin(), _watches.end(), watch) != _watches.end()) watch->_onMoved();
    if (gone) break;
  }
  const std::vector<AncestorHub*> down = gone ? std::vector<AncestorHub*>() : _down;
  for (AncestorHub* hub : down) {
    if (std::find(_down.begin(), _down.end(), hub) != _down.end()) hub->moved();
    if (gone) break;
  }
  if (gone) {
    if (outer) *outer = true;
    return;
  }
  _gone = outer;
}

void AncestorHub::itemParentChanged(QQuickItem*, QQuickItem*) {
  unlink();
  link();
  moved();
}

void AncestorHub::itemDestroyed(QQuickItem* item) {
  QQuickItemPrivate::get(item)->removeItemChangeListener(this, kHubChanges);
  delete this;
}

AncestorWatch::AncestorWatch(QQuickItem* item, std::function<void()> onMoved, QObject* parent)
    : QObject(parent), _item(item), _onMoved(std::move(onMoved)) {
  if (!item) return;
  _hub = AncestorHub::of(item);
  _hub->_watches.push_back(this);
}

AncestorWatch::~AncestorWatch() {
  if (_hub) dropHubEntry(_hub->_watches, this);
}

}  // namespace lyrette
