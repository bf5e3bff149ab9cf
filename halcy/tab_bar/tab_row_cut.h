#pragma once

#include "halcy/glass/glass_frame.h"

#include <QPointer>
#include <QQuickItem>

#include <atomic>

namespace halcy {

// Shows a row of the tab bar cut along the lens: everything outside the lens, or only what is
// inside it. The row is rendered into a layer of its own (and hidden from the scene); the layer
// is drawn through the lens outline, with a distance-field edge on the GPU scene graphs and a
// clip path on the software one. The layer is rendered again only when the row changes, unless
// the row is not apart: then every frame, at the scale the bar is drawn at.
class HalcyTabRowCut : public QQuickItem {
  Q_OBJECT

 public:
  HalcyTabRowCut(QQuickItem* row, bool inside, QQuickItem* parent);
  ~HalcyTabRowCut() override;

  QQuickItem* row() const { return _row; }
  bool inside() const { return _inside; }
  // The lens outline in the row's coordinates.
  void setLens(const HalcyRoundedRect& lens);
  const HalcyRoundedRect& lens() const { return _lens; }
  // On the GPU scene graphs, the row's picture taken from picture's texture (an item that
  // captures the row already) instead of a layer of its own.
  void setPicture(QQuickItem* picture);
  // apart: the row's picture is kept until the row changes. scale: the bar's own scale, at
  // which a row that is not apart is rendered.
  void setApart(bool apart, double scale);
  bool apart() const { return _apart; }
  // Renders of the row's layer so far (counted on the scene graph's thread).
  int renders() const { return _renders.load(); }

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  QPointer<QQuickItem> _row;
  QPointer<QQuickItem> _picture;
  bool _inside;
  HalcyRoundedRect _lens;
  bool _apart = true;
  double _scale = 1;
  bool _forceRender = true;
  std::atomic<int> _renders{0};
};

}  // namespace halcy
