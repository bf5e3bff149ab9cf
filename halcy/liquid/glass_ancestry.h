#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

#include <vector>

namespace halcy {

class GlassPlane;

// What a glass layer reads of its ancestors on every frame: the nearest plane it may read, that
// plane's backdrop when the layer may capture it, and whether an ancestor's opacity up to the
// next glass layer changed. Qt tells an item nothing when an ancestor moves to another parent or
// changes its opacity, so the watch listens to every ancestor's own signals (and to the planes'
// backdrops) and works the answers out again only after one of them spoke.
class GlassAncestry {
 public:
  explicit GlassAncestry(const QQuickItem* owner) : _owner(owner) {}
  GlassAncestry(const GlassAncestry&) = delete;
  GlassAncestry& operator=(const GlassAncestry&) = delete;
  ~GlassAncestry() { disconnect(); }

  // The nearest readable plane, or none.
  GlassPlane* plane();
  // The plane's backdrop unless it is the owner or holds it; the caller checks the window.
  QQuickItem* planeBackdrop();
  // Whether an ancestor's opacity may have changed since the last call; true at first.
  bool takeOpacityChange();
  // The owner has a new parent: everything is read again.
  void parentChanged() { chainChanged(); }

 private:
  void chainChanged();
  void connectChain();
  void disconnect();

  const QQuickItem* _owner;
  bool _chainStale = true;
  bool _planeStale = true;
  bool _opacityStale = true;
  QPointer<GlassPlane> _plane;
  QPointer<QQuickItem> _backdrop;
  std::vector<QMetaObject::Connection> _connections;
};

}  // namespace halcy
