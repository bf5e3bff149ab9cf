#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>

#include <atomic>
#include <memory>

namespace halcy {

// A rounded box that blurs what lies behind it and lays its colour over the blur.
//
// Qt Quick gives an item no access to what the window drew before it, so the owner names the
// item that lies behind: `backdrop`. On the RHI backends that item's subtree is rendered into a
// layer cut to this item's box (grown by three sigmas, so the edge of the blur sees what lies
// beside the box), blurred by a separable Gaussian in two passes (horizontal into a second layer,
// vertical in the final draw), laid over the window's colour, then filled with `color` and cut
// to the rounded box. Where the item sits relative to the backdrop is read from the scene graph
// on every frame, so transforms of any ancestor (a squeeze, a drift) are followed without the
// item hearing of them.
//
// Cost: the backdrop layer is live. It is rendered again only in a frame in which a node under
// the backdrop changed (anywhere under it, not only under this box) or this box moved relative
// to it; then both blur passes run too. A frame in which nothing under it changed and nothing
// moved draws only the final pass from the layers it has. Every rendered frame pays the final
// pass (taps of one sigma-wide Gaussian per pixel of the box).
//
// The backdrop must not hold this item: a layer that renders itself would feed back. A backdrop
// that is this item, one of its ancestors, or in another window is ignored, and the box shows
// its colour alone, as it does without a backdrop and on the software scene graph.
class HalcyBackdropBlur : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyBackdropBlur)
  Q_PROPERTY(QQuickItem* backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY appearanceChanged)
  Q_PROPERTY(double sigma READ sigma WRITE setSigma NOTIFY appearanceChanged)

 public:
  explicit HalcyBackdropBlur(QQuickItem* parent = nullptr);
  ~HalcyBackdropBlur() override;

  QQuickItem* backdrop() const { return _backdrop; }
  void setBackdrop(QQuickItem* backdrop);
  QColor color() const { return _color; }
  void setColor(QColor color);
  // Corner radius, clamped to half the shorter side.
  double radius() const { return _radius; }
  void setRadius(double radius);
  // Of the Gaussian in item units, in both directions.
  double sigma() const { return _sigma; }
  void setSigma(double sigma);

  // Whether the last frame drew a blurred backdrop (false: the colour alone).
  bool blurring() const { return _blurring.load(); }
  // How many times the backdrop was rendered into its layer.
  int backdropRenders() const { return _backdropRenders->load(); }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void backdropChanged();
  void appearanceChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  // The backdrop when it can be drawn without feedback, else null.
  QQuickItem* usableBackdrop() const;
  void releaseBackdrop();

  QPointer<QQuickItem> _backdrop;
  QColor _color = Qt::transparent;
  double _radius = 0;
  double _sigma = 12;
  std::atomic<bool> _blurring{false};
  // Shared with the render thread's node, which may outlive the item by a frame.
  std::shared_ptr<std::atomic<int>> _backdropRenders = std::make_shared<std::atomic<int>>(0);
};

}  // namespace halcy
