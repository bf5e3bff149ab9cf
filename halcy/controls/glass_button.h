#pragma once

#include "halcy/controls/control_host.h"
#include "halcy/controls/glass_button_motion.h"
#include "halcy/glass/glass_flat_nodes.h"
#include "halcy/painting/shown_painted_item.h"

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QQmlListProperty>
#include <QQuickPaintedItem>

#include <functional>
#include <memory>
#include <optional>

namespace halcy {

class GlassBuiltInPainter;
class HalcyFocusRing;
class HalcyGlassLayer;
class HalcyGlyphs;
class HalcyLiveTransform;

// The flat capsule: a soft shadow 2 px below, the face, and a half-pixel hairline. Its box
// reaches past the capsule by kMargin on every side so that the shadow fits. Hidden (a floating
// button faded out), it paints nothing.
class HalcyCapsulePainter : public HalcyShownPaintedItem {
  Q_OBJECT

 public:
  static constexpr double kMargin = 20;
  static constexpr double kShadowSigma = 6;
  static constexpr double kShadowDrop = 2;

  explicit HalcyCapsulePainter(QQuickItem* parent = nullptr);

  struct Colors {
    QColor face, outline, shadow;
    bool operator==(const Colors&) const = default;
  };
  void setColors(const Colors& colors);
  // The capsule's box in the parent's coordinates.
  void placeAround(const QRectF& capsule);
  void paint(QPainter* painter) override;
  int paints() const { return _paints; }

 private:
  Colors _colors;
  std::shared_ptr<const QImage> _picture;
  double _pictureScale = 0;
  int _paints = 0;
};

// The button's glass face: a glass layer with one button surface when a glass scope hands down
// a painter, else the flat capsule.
class HalcyControlCapsule : public QQuickItem {
  Q_OBJECT

 public:
  struct Config {
    std::function<HalcyRoundedRect(QSizeF)> shape;
    const GlassBuiltInPainter* painter = nullptr;
    HalcyListenable* frames = nullptr;
    HalcyListenable* glows = nullptr;
    QColor face, outline, shadow;
    HalcyBrightness brightness = HalcyBrightness::light;
    bool enabled = true;
    std::function<double()> lift;
    std::function<std::optional<HalcyGlassGlow>()> glow;
  };

  explicit HalcyControlCapsule(QQuickItem* parent = nullptr);
  ~HalcyControlCapsule() override;

  void configure(Config config);
  HalcyGlassLayer* layer() const { return _layer; }
  HalcyCapsulePainter* flat() const { return _flat; }
  HalcyGlassSurface surface() const;

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  Config _config;
  HalcyGlassLayer* _layer = nullptr;
  HalcyCapsulePainter* _flat = nullptr;
};

// The design system's capsule glass button: its content (an icon or a short label, declared as
// children) on a glass pill that swells, leans towards the finger and lights up while pressed,
// and springs back when released. A press does not rebuild anything: the transform and the
// glass follow the clock's counters. Without an action the button is disabled.
class HalcyGlassButton : public HalcyControlBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyGlassButton)
  Q_PROPERTY(QQmlListProperty<QObject> content READ content CONSTANT)
  // Called when a press ends on the button and on keyboard or accessibility activation; a
  // value that is not a function disables the button.
  Q_PROPERTY(QJSValue action READ action WRITE setAction NOTIFY actionChanged)
  Q_PROPERTY(QString semanticsLabel READ semanticsLabel WRITE setSemanticsLabel NOTIFY
                 semanticsLabelChanged)
  Q_PROPERTY(double padding READ padding WRITE setPadding NOTIFY layoutChanged)
  Q_PROPERTY(double minimumWidth READ minimumWidth WRITE setMinimumWidth NOTIFY layoutChanged)
  Q_PROPERTY(double minimumHeight READ minimumHeight WRITE setMinimumHeight NOTIFY layoutChanged)
  Q_PROPERTY(bool pressEnabled READ pressEnabled NOTIFY actionChanged)
  // What the content draws with: the appearance's content colour, or its disabled one.
  Q_PROPERTY(QColor contentColor READ contentColor NOTIFY lookChanged)
  Q_PROPERTY(int iconSize READ iconSize CONSTANT)
  Q_PROPERTY(int fontPixelSize READ fontPixelSize CONSTANT)
  Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY lookChanged)
  Q_PROPERTY(bool focusHighlighted READ focusHighlighted NOTIFY lookChanged)
  Q_CLASSINFO("DefaultProperty", "content")

 public:
  static constexpr int kIconSize = 22;
  static constexpr int kFontPixelSize = 17;

  explicit HalcyGlassButton(QQuickItem* parent = nullptr);
  ~HalcyGlassButton() override;

  QQmlListProperty<QObject> content();
  QJSValue action() const { return _action; }
  void setAction(const QJSValue& action);
  // The C++ way to give the button its action; none disables it.
  void setOnPressed(std::function<void()> onPressed);
  bool pressEnabled() const { return static_cast<bool>(_onPressed); }
  QString semanticsLabel() const { return _semanticsLabel; }
  void setSemanticsLabel(const QString& label);
  double padding() const { return _padding; }
  void setPadding(double padding);
  double minimumWidth() const { return _minimumSize.width(); }
  void setMinimumWidth(double width);
  double minimumHeight() const { return _minimumSize.height(); }
  void setMinimumHeight(double height);
  QColor contentColor() const { return _contentColor; }
  int iconSize() const { return kIconSize; }
  int fontPixelSize() const { return kFontPixelSize; }
  QString fontFamily() const { return _fontFamily; }

  HalcyGlassButtonMotion& motion() { return _motion; }
  HalcyPress* press() const { return _press; }
  HalcyControlCapsule* capsule() const { return _capsule; }
  HalcyFocusRing* focusRing() const { return _ring; }
  HalcyLiveTransform* transform() const { return _transform; }
  // Where the content sits, in the button's coordinates.
  QQuickItem* contentItem() const;

  // Clock hooks.
  void advanceMotion(double now) override { _motion.advance(now); }
  bool motionSettled() override { return _motion.isSettled(); }
  bool motionGlowOnly() override { return _motion.isGlowOnly(); }
  void settleMotion() override { _motion.settle(); }

 Q_SIGNALS:
  void actionChanged();
  void semanticsLabelChanged();
  void layoutChanged();
  void lookChanged();

 protected:
  bool acceptsControlPointer() const override { return pressEnabled(); }
  bool preparePress() override;
  void onControlDown(const HalcyPointerEvent& event, double now) override;
  void onControlMove(const HalcyPointerEvent& event, double now) override;
  void onControlUp(const HalcyPointerEvent& event, double now) override;
  void onControlCancel(double now) override;
  void buildControl() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  struct Layout {
    bool enabled = false;
    double padding = 0;
    QSizeF minimumSize;
    bool operator==(const Layout&) const = default;
  };
  Layout layoutConfig() const { return {pressEnabled(), _padding, _minimumSize}; }
  void updateConfig(const Layout& old);
  void relayout();
  void placeContent();
  void activate();

  HalcyGlassButtonMotion _motion;
  std::function<void()> _onPressed;
  QJSValue _action;
  QString _semanticsLabel;
  double _padding = 0;
  QSizeF _minimumSize;
  QColor _contentColor;
  QString _fontFamily;
  HalcyBrightness _brightness = HalcyBrightness::light;
  HalcyPress* _press;
  QQuickItem* _body;
  HalcyControlCapsule* _capsule;
  HalcyGlyphs* _glyphs;
  HalcyFocusRing* _ring;
  HalcyLiveTransform* _transform;
};

}  // namespace halcy
