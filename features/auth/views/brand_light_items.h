#pragma once

#include "features/auth/screen/brand_light.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QVariantList>

namespace lyrette {

// The brand light's state for its view: what the button reports (hover, focus, the tracked
// pointer) in, the glow's strength and whether the sweep turns out. Reduced motion comes from
// the nearest media scope above, unless the view sets it.
class AuthBrandLightState : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool active MEMBER _active WRITE setActive NOTIFY changed)
  Q_PROPERTY(bool buttonEnabled MEMBER _enabled WRITE setButtonEnabled NOTIFY changed)
  Q_PROPERTY(bool hovered MEMBER _hovered WRITE setHovered NOTIFY changed)
  Q_PROPERTY(bool focused MEMBER _focused WRITE setFocused NOTIFY changed)
  Q_PROPERTY(int colorCount MEMBER _colorCount WRITE setColorCount NOTIFY changed)
  Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY changed)
  Q_PROPERTY(bool pressed READ pressed NOTIFY changed)
  Q_PROPERTY(double strength READ strength NOTIFY changed)
  Q_PROPERTY(bool sweeps READ sweeps NOTIFY changed)

 public:
  explicit AuthBrandLightState(QQuickItem* parent = nullptr);

  void setActive(bool on);
  void setButtonEnabled(bool on);
  void setHovered(bool on);
  void setFocused(bool on);
  void setColorCount(int count);
  bool reducedMotion() const;
  void setReducedMotion(bool on);
  bool pressed() const { return _press.pressed(); }
  double strength() const;
  bool sweeps() const;

  Q_INVOKABLE void pointerDown(int pointer, double x, double y);
  Q_INVOKABLE void pointerMove(int pointer, double x, double y);
  Q_INVOKABLE void pointerEnd(int pointer);

 Q_SIGNALS:
  void changed();

 protected:
  void componentComplete() override;

 private:
  void set(bool& field, bool value);

  bool _active = false;
  bool _enabled = false;
  bool _hovered = false;
  bool _focused = false;
  int _colorCount = 1;
  std::optional<bool> _reducedMotion;
  bool _platformReducedMotion = false;
  BrandLightPress _press;
};

// The glow where no fragment program runs (the software scene graph): the rounded box in its
// colour, or its colours swept at a still angle, blurred once into an image. The item is the
// glow's box grown by three sigmas on each side.
class AuthStillGlow : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList colors READ colors WRITE setColors NOTIFY changed)
  // The sweep's turn, 0 to 1.
  Q_PROPERTY(double turn READ turn WRITE setTurn NOTIFY changed)
  Q_PROPERTY(double sigma READ sigma WRITE setSigma NOTIFY changed)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)

 public:
  explicit AuthStillGlow(QQuickItem* parent = nullptr);

  QVariantList colors() const { return _colors; }
  void setColors(const QVariantList& colors);
  double turn() const { return _turn; }
  void setTurn(double turn);
  double sigma() const { return _sigma; }
  void setSigma(double sigma);
  double radius() const { return _radius; }
  void setRadius(double radius);

  void paint(QPainter* painter) override;

  // The glow of a box of the given size: the box at margin (3 sigma) from the edges, filled
  // with the colours around its centre starting at the turn, then blurred.
  static QImage render(QSizeF box, const QList<QColor>& colors, double turn, double sigma,
                       double radius);

 Q_SIGNALS:
  void changed();

 private:
  void invalidate();

  QVariantList _colors;
  double _turn = 0;
  double _sigma = 32.5;
  double _radius = 12;
  QImage _cache;
};

// The four-colour G of the Google door, painted from its paths on a 24-unit grid that follows
// the item's width.
class AuthGoogleMark : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit AuthGoogleMark(QQuickItem* parent = nullptr);
  void paint(QPainter* painter) override;
};

}  // namespace lyrette
