#pragma once

class QQuickItem;

namespace halcy {

// Gives an item a scene-graph root node of its own, which a capture renders it from, while it
// shows as always. Qt walks the item's whole subtree at each reference and release, so the holds
// on one item share one reference, and the last release lets go only after the item's window has
// drawn about a second more: a menu's glass, made again at each step of its open and close,
// finds the item still held.
void halcyHoldEffectRoot(QQuickItem* item);
void halcyReleaseEffectRoot(QQuickItem* item);

}  // namespace halcy
