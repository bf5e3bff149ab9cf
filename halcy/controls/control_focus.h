#pragma once

#include "halcy/painting/shown_painted_item.h"

#include <QtQml/qqmlregistration.h>

class QPainter;

namespace halcy {

// The keyboard focus mark of a glass control: a 3 px ring 3 px outside the control, a capsule
// around a wide control and a circle around a square one. It sits beside the control in the
// same parent; placeAround sizes it to reach past the control's box by the stroke.
class HalcyFocusRing : public HalcyShownPaintedItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyFocusRing)
  Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

 public:
  static constexpr double kGap = 3;
  static constexpr double kWidth = 3;
  static constexpr QRgb kColor = 0xFF0088FF;

  // How far the ring's item reaches past the control on every side.
  static constexpr double kMargin = 5;

  explicit HalcyFocusRing(QQuickItem* parent = nullptr);

  // The control's box in the parent's coordinates.
  void placeAround(const QRectF& control);
  void paint(QPainter* painter) override;
  // The ring's centre line for a control of the given size, in the control's coordinates.
  static QRectF ringRect(QSizeF size);
  // The corner radius of the control's own ground: a rounded ground's ring is rounded by that
  // radius widened by its gap, a square ground's (0) is square, a pill's (negative, the default)
  // a pill.
  void setCornerRadius(double radius);
  double cornerRadius() const { return _cornerRadius; }

 Q_SIGNALS:
  void cornerRadiusChanged();

 private:
  double _cornerRadius = -1;
};

// Shows its children at full opacity when active, else dimmed (0.5 by default). It changes only
// the look: input is the control's business.
class HalcyDisabled : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyDisabled)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed)
  Q_PROPERTY(double dimmedOpacity READ dimmedOpacity WRITE setDimmedOpacity NOTIFY changed)

 public:
  explicit HalcyDisabled(QQuickItem* parent = nullptr);

  bool active() const { return _active; }
  void setActive(bool active);
  double dimmedOpacity() const { return _dimmed; }
  void setDimmedOpacity(double opacity);

 Q_SIGNALS:
  void changed();

 private:
  void apply();

  bool _active = true;
  double _dimmed = 0.5;
};

}  // namespace halcy
