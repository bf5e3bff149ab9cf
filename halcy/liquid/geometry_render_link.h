#pragma once

#include <QQuickItem>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace halcy {

class LiquidGlass;
class LiquidGlassLayer;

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
  bool _dirty = false;
  LiquidGlassLayer* _owner = nullptr;
};

// Children in the order they paint: by z, ties in child order.
std::vector<QQuickItem*> glassPaintOrderChildren(QQuickItem* item);

// Puts items into the paint order of their keys below root (depth first, an ancestor before its
// descendants). False, with the list unchanged, when nothing changed or some key is not below root.
template <typename T>
bool sortGlassPaintOrder(QQuickItem* root, std::vector<T>& items,
                         const std::function<QQuickItem*(const T&)>& keyOf) {
  if (items.size() < 2) return false;
  std::unordered_map<QQuickItem*, T> byKey;
  for (const T& item : items) byKey.insert_or_assign(keyOf(item), item);
  std::unordered_set<QQuickItem*> onPath;
  for (const auto& [key, item] : byKey) {
    for (QQuickItem* node = key; node && node != root; node = node->parentItem()) {
      if (!onPath.insert(node).second) break;
    }
  }
  std::vector<T> visited;
  std::function<void(QQuickItem*)> visit = [&](QQuickItem* node) {
    for (QQuickItem* child : glassPaintOrderChildren(node)) {
      if (!onPath.contains(child)) continue;
      if (auto it = byKey.find(child); it != byKey.end()) visited.push_back(it->second);
      visit(child);
    }
  };
  visit(root);
  if (visited.size() != items.size()) return false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!(visited[i] == items[i])) {
      items = std::move(visited);
      return true;
    }
  }
  return false;
}

}  // namespace halcy
