#pragma once

#include "halcy/activity_indicator/activity_indicator_motion.h"
#include "halcy/motion/item_clock.h"

#include <QColor>
#include <QQuickPaintedItem>

namespace halcy {

// The design system's busy spinner, 20 × 20. Its frame clock ticks once per 50 ms step and
// dozes in between; it repaints only when the phase changes, never rebuilding anything.
class HalcyActivityIndicator : public QQuickPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyActivityIndicator)
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
  Q_PROPERTY(Size size READ indicatorSize WRITE setIndicatorSize NOTIFY sizeChanged)
  // The design system's in-progress text; QML binds Accessible.name to it.
  Q_PROPERTY(QString label READ label NOTIFY labelChanged)

 public:
  enum class Size { Medium };
  Q_ENUM(Size)

  explicit HalcyActivityIndicator(QQuickItem* parent = nullptr);
  ~HalcyActivityIndicator() override;

  // The given colour, else the theme's spinner appearance.
  QColor color() const;
  void setColor(const QColor& color);
  Size indicatorSize() const { return _size; }
  void setIndicatorSize(Size size);
  // 0…15; a listenable, not a QML property, since it changes every 50 ms.
  int phase() const { return _motion.phaseValue(); }
  HalcyValueListenable<int>& phaseListenable() { return _motion.phase(); }
  QString label() const;

  HalcyClock& clock() { return _clock; }
  // Repaints asked for (one per phase change or colour change) and paints done.
  int repaintRequests() const { return _repaintRequests; }
  int paints() const { return _paints; }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void colorChanged();
  void sizeChanged();
  void labelChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void repaint();

  std::optional<QColor> _color;
  Size _size = Size::Medium;
  HalcyActivityIndicatorMotion _motion;
  HalcyClock _clock;
  HalcyListenerId _phaseListener = 0;
  int _repaintRequests = 0;
  int _paints = 0;
};

}  // namespace halcy
