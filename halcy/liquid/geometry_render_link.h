#pragma once

#include <QQuickItem>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace halcy {

class LiquidGlass;
class LiquidGlassLayer;

// The lists one sort works in, kept by the caller so that a sort per frame allocates nothing.
template <typename T>
struct GlassPaintOrderScratch {
  std::vector<std::pair<QQuickItem*, const T*>> byKey;
  std::vector<QQuickItem*> onPath;
  std::vector<T> visited;
};

// The registry of one layer's glass shapes, kept in paint order for the layer to collect.
class GeometryRenderLink {
 public:
  const std::vector<LiquidGlass*>& shapes() const { return _ordered; }
  bool dirty() const { return _dirty; }
  void markDirty() { _dirty = true; }
  void markClean() { _dirty = false; }
  LiquidGlassLayer* owner() const { return _owner; }
  void setOwner(LiquidGlassLayer* owner) { _owner = owner; }
  void releaseOwner(LiquidGlassLayer* owner);

  void registerGeometry(LiquidGlass* shape);
  void unregisterGeometry(LiquidGlass* shape);
  bool isRegistered(const LiquidGlass* shape) const;
  void updateAllGeometries();
  // Sorts the shapes into the tree's paint order below the layer; dirty when it changed.
  void updatePaintOrder(QQuickItem* root);
  // Sets dirty and asks the owner for a new frame.
  void changed();
  void dispose();

 private:
  std::vector<LiquidGlass*> _ordered;
  std::vector<LiquidGlass*> _registered;
  GlassPaintOrderScratch<LiquidGlass*> _sortScratch;
  bool _dirty = false;
  LiquidGlassLayer* _owner = nullptr;
};

// The map from an item's coordinates to an ancestor's, composed along the parents between them
// (cheaper than QQuickItem::itemTransform, which goes through the window); any other item is
// reached through the window.
QTransform glassTransformTo(const QQuickItem* item, const QQuickItem* ancestor);

// Children in the order they paint: by z, ties in child order.
QList<QQuickItem*> glassPaintOrderChildren(QQuickItem* item);

// Puts items into the paint order of their keys below root (depth first, an ancestor before its
// descendants). False, with the list unchanged, when nothing changed or some key is not below root.
// Runs on every polish of a layer: small lists, so linear lookups.
template <typename T, typename KeyOf>
bool sortGlassPaintOrder(QQuickItem* root, std::vector<T>& items, const KeyOf& keyOf,
                         GlassPaintOrderScratch<T>& scratch) {
  if (items.size() < 2) return false;
  auto& byKey = scratch.byKey;
  auto& onPath = scratch.onPath;
  auto& visited = scratch.visited;
  byKey.clear();
  onPath.clear();
  visited.clear();
  auto entryOf = [&byKey](QQuickItem* key) {
    return std::find_if(byKey.begin(), byKey.end(),
                        [key](const auto& entry) { return entry.first == key; });
  };
  for (const T& item : items) {
    QQuickItem* key = keyOf(item);
    if (auto it = entryOf(key); it != byKey.end()) {
      it->second = &item;
    } else {
      byKey.emplace_back(key, &item);
    }
  }
  for (const auto& entry : byKey) {
    for (QQuickItem* node = entry.first; node && node != root; node = node->parentItem()) {
      if (std::find(onPath.begin(), onPath.end(), node) != onPath.end()) break;
      onPath.push_back(node);
    }
  }
  auto visit = [&](auto& self, QQuickItem* node) -> void {
    // Read through a const list: a mutable walk would copy Qt's shared list on every visit.
    const QList<QQuickItem*> children = glassPaintOrderChildren(node);
    for (QQuickItem* child : children) {
      if (std::find(onPath.begin(), onPath.end(), child) == onPath.end()) continue;
      if (auto it = entryOf(child); it != byKey.end()) visited.push_back(*it->second);
      self(self, child);
    }
  };
  visit(visit, root);
  if (visited.size() != items.size()) return false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!(visited[i] == items[i])) {
      items.swap(visited);
      return true;
    }
  }
  return false;
}

}  // namespace halcy
