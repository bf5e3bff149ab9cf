#pragma once

#include "halcy/live/live_item.h"

#include <QColor>
#include <QMatrix4x4>
#include <QPointer>
#include <QQuickTransform>
#include <QRectF>

#include <functional>
#include <optional>

namespace halcy {

// Child constraints of a live centre: loose, up to the rectangle's size, or up to the fixed
// size when the rectangle is at least that large.
struct HalcyLiveConstraints {
  QSizeF maximum;
  bool operator==(const HalcyLiveConstraints& other) const { return maximum == other.maximum; }
};
HalcyLiveConstraints halcyLiveCenterConstraints(const QRectF& rect,
                                                std::optional<QSizeF> fixedSize);

// Centres its first child in a rectangle read on every notification. A rectangle that only
// moves, or whose constraints the hold-layout test keeps, moves the child without a relayout.
class HalcyLiveCenter : public HalcyLiveItem {
  Q_OBJECT

 public:
  explicit HalcyLiveCenter(QQuickItem* parent = nullptr);

  void bind(HalcyListenable* sync, std::function<QRectF()> rect);
  void setHoldLayout(std::function<bool()> holdLayout) { _holdLayout = std::move(holdLayout); }
  void setRect(const QRectF& rect);
  void setFixedSize(std::optional<QSizeF> fixedSize);
  QRectF rect() const { return _rect; }

 protected:
  void updatePolish() override;

 private:
  QQuickItem* child() const;
  void placeChild();
  bool holds() const { return _holdLayout && _holdLayout(); }

  QRectF _rect;
  std::optional<QSizeF> _fixedSize;
  std::function<bool()> _holdLayout;
  std::optional<HalcyLiveConstraints> _lastConstraints;
};

// The item on a live window's window. Qt Quick delivers pointer events outside an item's
// bounds to its children unless it clips; this one always clips for delivery, so nothing
// outside the window is hit, and paints clipped only when asked.
class HalcyLiveWindowFrame : public QQuickItem {
  Q_OBJECT

 public:
  explicit HalcyLiveWindowFrame(QQuickItem* parent = nullptr);

  void setPaintClips(bool clips);
  bool paintClips() const { return _paintClips; }
  QRectF clipRect() const override;

 private:
  bool _paintClips = false;
};

// Shows its first child shifted by a window's top-left; with the clip flag, clipped to the
// window. Movement never relays out.
class HalcyLiveWindow : public HalcyLiveItem {
  Q_OBJECT

 public:
  explicit HalcyLiveWindow(QQuickItem* parent = nullptr);

  void bind(HalcyListenable* sync, std::function<QRectF()> window, std::function<bool()> clips);
  void follow(const QRectF& window, bool clips);
  QRectF window() const { return _window; }
  bool clips() const { return _clips; }
  // Moves of the top-left corner, where an accessibility update is due.
  int cornerMoves() const { return _cornerMoves; }
  // The item that holds the child: place content inside it.
  QQuickItem* content() const { return _frame; }

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void layoutFrame();

  HalcyLiveWindowFrame* _frame;
  QRectF _window;
  bool _clips = false;
  int _cornerMoves = 0;
};

// A transform recomputed on every notification of a listenable, from a matrix builder or a
// write step over an identity scratch matrix. An equal matrix does nothing.
class HalcyLiveTransform : public QQuickTransform {
  Q_OBJECT

 public:
  explicit HalcyLiveTransform(QObject* parent = nullptr);
  ~HalcyLiveTransform() override;

  void bind(HalcyListenable* listenable, std::function<void(QMatrix4x4&)> write,
            std::function<QMatrix4x4()> builder = {});
  // Appends itself to the item and listens while the item is in a scene.
  void attachTo(QQuickItem* item);
  // Where in the item's box the matrix applies, as fractions of its size ((0.5, 0.5) is the
  // centre); none applies it about the item's origin.
  void setAlignment(std::optional<QPointF> alignment);
  void setMatrix(const QMatrix4x4& matrix);
  QMatrix4x4 matrix() const { return _matrix; }
  int updates() const { return _updates; }

  void applyTo(QMatrix4x4* matrix) const override;

 private:
  HalcyLiveBinding _binding;
  QMatrix4x4 _matrix;
  QMatrix4x4 _scratch;
  QPointer<QQuickItem> _item;
  std::optional<QPointF> _alignment;
  int _updates = 0;
};

// Fills its box with a colour read on every notification; hit anywhere inside.
class HalcyLiveColoredBox : public HalcyLiveItem {
  Q_OBJECT

 public:
  explicit HalcyLiveColoredBox(QQuickItem* parent = nullptr);

  void bind(HalcyListenable* listenable, std::function<QColor()> color);
  void setColor(const QColor& color);
  QColor color() const { return _color; }
  bool paintsFill() const;
  int paints() const { return _paints; }

 protected:
  QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void touchEvent(QTouchEvent* event) override;

 private:
  QColor _color = Qt::transparent;
  int _paints = 0;
};

}  // namespace halcy
