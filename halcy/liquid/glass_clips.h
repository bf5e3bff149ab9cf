#pragma once

// The clips of a glass layer's ancestors, and the clips between its shapes and itself that its
// glass must take over (the glass is drawn by the layer, above those clips in the tree).

#include <QRectF>

#include <optional>
#include <vector>

class QQuickItem;

namespace halcy {

// The clip a node applies to its children, in its own coordinates: its box when it clips (the
// window's root always does), else none.
std::optional<QRectF> halcyClipOfAncestor(const QQuickItem* node);
// As above, except that a scrolling viewport clips only while its content overflows it.
std::optional<QRectF> halcyPaintClipOfAncestor(const QQuickItem* node);
// What every ancestor's clip leaves of the scene, in scene coordinates (logical px).
std::optional<QRectF> halcyScreenClipAbove(const QQuickItem* layer);
// What the ancestors below the root leave visible, in the layer's coordinates; an ancestor
// reached through a rotation or shear counts for nothing.
std::optional<QRectF> halcyLocalPaintClipAbove(const QQuickItem* layer);

// The clip boxes every shape of a frame sits in, strictly between the shapes and their layer,
// kept while the set of boxes stays the same.
class RetainedGlassClip {
 public:
  // Returns whether the boxes changed.
  bool update(const QQuickItem* owner, const std::vector<const QQuickItem*>& shapes);
  const std::vector<const QQuickItem*>& boxes() const { return _boxes; }
  // The intersection of the boxes' clips in the owner's coordinates, where a box is reached
  // without shear; none without any.
  std::optional<QRectF> ownerBounds() const;

 private:
  const QQuickItem* _owner = nullptr;
  std::vector<const QQuickItem*> _boxes;
  std::vector<const QQuickItem*> _candidates;
  std::vector<const QQuickItem*> _list;
};

}  // namespace halcy
