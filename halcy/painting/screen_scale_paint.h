#pragma once

#include "halcy/live/live_binding.h"
#include "halcy/motion/frame_driver.h"

#include <QMatrix4x4>
#include <QQuickPaintedItem>

#include <functional>

namespace halcy {

// A leaf that paints through a callback given its size and its full transform to the screen, so
// the drawing can follow the screen scale. It repaints when the callback is replaced, when its
// listenable notifies (while it is in a window), and when its transform to the screen changes;
// its texture has the size the item takes on screen, so scaled drawing stays sharp.
class HalcyScreenScalePaint : public QQuickPaintedItem {
  Q_OBJECT

 public:
  using Painter = std::function<void(QPainter& painter, QSizeF size, const QMatrix4x4& toScreen)>;

  explicit HalcyScreenScalePaint(QQuickItem* parent = nullptr);

  // Always repaints.
  void setPainter(Painter painter);
  void setListenable(HalcyListenable* listenable);
  // Device pixels per logical pixel at the last frame (0 before one).
  double screenScale() const { return _screenScale; }
  int repaints() const { return _repaints; }

  void paint(QPainter* painter) override;

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  QMatrix4x4 toScreen() const;
  void followScreen();
  void repaint();

  Painter _painter;
  HalcyLiveBinding _binding;
  HalcyAfterFrames _frames;
  QMatrix4x4 _lastToScreen;
  double _screenScale = 0;
  int _repaints = 0;
};

}  // namespace halcy
