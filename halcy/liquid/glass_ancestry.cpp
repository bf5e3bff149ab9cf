#include "halcy/liquid/glass_ancestry.h"

#include "halcy/liquid/glass_plane.h"
#include "halcy/liquid/liquid_glass_layer.h"

namespace halcy {

GlassPlane* GlassAncestry::plane() {
  if (_chainStale) connectChain();
  if (_planeStale) {
    _planeStale = false;
    _plane = GlassPlane::nearestReadable(_owner);
    QQuickItem* backdrop = _plane ? _plane->backdrop() : nullptr;
    if (backdrop == _owner || (backdrop && backdrop->isAncestorOf(_owner))) backdrop = nullptr;
    _backdrop = backdrop;
  }
  return _plane;
}

QQuickItem* GlassAncestry::planeBackdrop() {
  plane();
  return _backdrop;
}

bool GlassAncestry::takeOpacityChange() {
  if (_chainStale) connectChain();
  const bool stale = _opacityStale;
  _opacityStale = false;
  return stale;
}

void GlassAncestry::chainChanged() {
  _chainStale = true;
  _planeStale = true;
  _opacityStale = true;
}

void GlassAncestry::connectChain() {
  disconnect();
  _chainStale = false;
  // Connected only now, not from the signal: an ancestor being destroyed tells its children
  // first, and the chain is walked again once it is settled.
  bool aboveLayer = false;
  for (QQuickItem* node = _owner->parentItem(); node; node = node->parentItem()) {
    _connections.push_back(
        QObject::connect(node, &QQuickItem::parentChanged, _owner, [this] { chainChanged(); }));
    // The opacity counts up to the next glass layer, as the composition probe reads it.
    if (!aboveLayer && qobject_cast<const LiquidGlassLayer*>(node)) aboveLayer = true;
    if (!aboveLayer) {
      _connections.push_back(QObject::connect(node, &QQuickItem::opacityChanged, _owner,
                                              [this] { _opacityStale = true; }));
    }
    if (auto* plane = qobject_cast<GlassPlane*>(node)) {
      _connections.push_back(QObject::connect(plane, &GlassPlane::backdropChanged, _owner,
                                              [this] { chainChanged(); }));
      if (QQuickItem* backdrop = plane->backdrop()) {
        _connections.push_back(
            QObject::connect(backdrop, &QObject::destroyed, _owner, [this] { chainChanged(); }));
      }
    }
  }
}

void GlassAncestry::disconnect() {
  for (const QMetaObject::Connection& connection : _connections) QObject::disconnect(connection);
  _connections.clear();
}

}  // namespace halcy
