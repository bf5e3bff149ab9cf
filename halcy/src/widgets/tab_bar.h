#pragma once

#include "halcy/src/widgets/lens_appearances.h"
#include "halcy/src/widgets/lens_control.h"
#include "halcy/src/widgets/lens_label_widths.h"
#include "halcy/src/widgets/object_list.h"
#include "halcy/src/widgets/tab_bar_model.h"

#include <QtQml/qqmlregistration.h>
#include <QQmlListProperty>
#include <QQuickPaintedItem>

#include <memory>
#include <optional>
#include <vector>

namespace halcy {

class GlassBuiltInPainter;
class HalcyBackdropBlur;
class HalcyFocusRing;
class HalcyGlassLayer;
class HalcyLiveTransform;
class HalcyTabBar;

// One tab: a glyph over a short label. The accent look (inside the lens) may use its own glyph.
class HalcyTabItem : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyTabItem)
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY itemChanged)
  Q_PROPERTY(QString glyph READ glyph WRITE setGlyph NOTIFY itemChanged)
  Q_PROPERTY(QString activeGlyph READ activeGlyph WRITE setActiveGlyph NOTIFY itemChanged)
  Q_PROPERTY(QString accessibilityValue READ accessibilityValue WRITE setAccessibilityValue NOTIFY
                 itemChanged)

 public:
  explicit HalcyTabItem(QObject* parent = nullptr) : QObject(parent) {}

  QString label() const { return _label; }
  void setLabel(const QString& label);
  QString glyph() const { return _glyph; }
  void setGlyph(const QString& glyph);
  // The glyph of the accent look; the plain glyph when empty.
  QString activeGlyph() const { return _activeGlyph.isEmpty() ? _glyph : _activeGlyph; }
  void setActiveGlyph(const QString& glyph);
  QString accessibilityValue() const { return _accessibilityValue; }
  void setAccessibilityValue(const QString& value);

 Q_SIGNALS:
  void itemChanged();

 private:
  QString _label;
  QString _glyph;
  QString _activeGlyph;
  QString _accessibilityValue;
};

// The flat bar: a capsule with its soft shadow, and over it the fill on a blur of the backdrop
// (the fill alone on the software scene graph).
class HalcyTabBarChrome : public QQuickPaintedItem {
  Q_OBJECT

 public:
  static constexpr double kMargin = 28;
  static constexpr double kBlurSigma = 12;

  explicit HalcyTabBarChrome(QQuickItem* parent = nullptr);
  void setColors(QColor fill, QColor shadow);
  // The bar's box in the parent's coordinates.
  void placeAround(const QRectF& bar);
  void paint(QPainter* painter) override;
  HalcyBackdropBlur* blur() const { return _blur; }

 private:
  HalcyBackdropBlur* _blur;
  QColor _shadow;
  QImage _shadowImage;
  double _shadowScale = 0;
};

// The lens (when no glass draws it) and the two rows of labels: the plain row outside the lens
// and the accent row inside it, both cut along the lens outline. Repainted on every frame.
class HalcyTabBarFace : public QQuickPaintedItem {
  Q_OBJECT

 public:
  explicit HalcyTabBarFace(HalcyTabBar* bar);
  void paint(QPainter* painter) override;
  int paints() const { return _paints; }

 private:
  void paintRow(QPainter* painter, bool accent);

  HalcyTabBar* _bar;
  int _paints = 0;
};

// The design system's floating tab bar: tabs of a glyph over a label, with a lens under the
// selected tab. A press selects the tab under the finger at once; the lens follows a drag and
// settles where the finger lets go. The whole bar squeezes with the press and a glow follows the
// finger. The app adopts a change by setting selectedIndex; otherwise the lens slides back.
class HalcyTabBar : public HalcyLensControl<HalcyTabBarModel> {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyTabBar)
  Q_PROPERTY(QQmlListProperty<halcy::HalcyTabItem> items READ items NOTIFY itemsChanged)
  Q_PROPERTY(
      int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
  // The tab under the lens (what the bar shows right now).
  Q_PROPERTY(int lensIndex READ lensIndex NOTIFY lensIndexChanged)
  // What lies behind the flat bar, blurred under its fill on the GPU scene graphs: in the shell,
  // the tab spaces the bar floats over. It must not hold the bar (a backdrop that does is
  // ignored); without one the fill shows alone.
  Q_PROPERTY(QQuickItem* backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged)
  Q_CLASSINFO("DefaultProperty", "items")

 public:
  explicit HalcyTabBar(QQuickItem* parent = nullptr);
  ~HalcyTabBar() override;

  QQmlListProperty<HalcyTabItem> items();
  const std::vector<HalcyTabItem*>& tabs() const { return _items.items(); }
  void setTabs(std::vector<HalcyTabItem*> tabs);
  int selectedIndex() const { return _selectedIndex; }
  void setSelectedIndex(int index);
  int lensIndex() const;
  QQuickItem* backdrop() const;
  void setBackdrop(QQuickItem* backdrop);
  HalcyTabBarChrome* chrome() const { return _chrome; }

  const HalcyTabBarAppearance& appearance() const { return *_appearance; }
  HalcyBrightness brightness() const { return _brightness; }
  bool mirrored() const { return _model.mirrored(); }
  double textScale() const { return _textScale; }
  // Whether a glass layer draws the bar and the lens.
  bool glassDrawn() const { return _glass != nullptr; }
  HalcyPress* press() const { return _press; }
  HalcyFocusRing* focusRing() const { return _ring; }
  HalcyTabBarFace* face() const { return _face; }
  HalcyLiveTransform* transform() const { return _transform; }
  // The lens outline in the bar's coordinates.
  HalcyRoundedRect lensShape() const;
  // Where a tab's centre is, in the bar's coordinates.
  QPointF tabCenter(int index) const;

  bool motionSettled() override { return _model.motionSettled(clock().now()); }
  bool motionGlowOnly() override { return _model.motionGlowOnly(clock().now()); }

 Q_SIGNALS:
  void itemsChanged();
  void selectedIndexChanged();
  void lensIndexChanged();
  void backdropChanged();
  // A newly chosen tab that differs from selectedIndex.
  void changed(int index);
  // The shown tab chosen again.
  void reselect(int index);

 protected:
  bool acceptsControlPointer() const override { return _model.acceptsPointer(); }
  bool preparePress() override { return _model.lens() != nullptr; }
  double pressSlop() const override;
  void buildControl() override;
  QVariant buildKey() const override { return _model.buildKey(); }

 private:
  // Items or selection changed: the bar rebuilds at the next polish.
  void itemsUpdated();
  void configureModel();
  void layoutBar();
  void updateSemantics();

  HalcyObjectList<HalcyTabItem> _items{this, &HalcyTabItem::itemChanged, [this](bool listChanged) {
                                         itemsUpdated();
                                         if (listChanged) Q_EMIT itemsChanged();
                                       }};
  int _selectedIndex = 0;
  int _lastLensIndex = -1;
  std::shared_ptr<const HalcyTabBarAppearance> _appearance = HalcyTabBarAppearance::light();
  HalcyBrightness _brightness = HalcyBrightness::light;
  double _textScale = 1;
  HalcyLabelWidths _widths;
  const GlassBuiltInPainter* _painter = nullptr;
  HalcyPress* _press;
  QQuickItem* _body;
  HalcyTabBarChrome* _chrome;
  HalcyGlassLayer* _glass = nullptr;
  HalcyTabBarFace* _face;
  HalcyFocusRing* _ring;
  HalcyLiveTransform* _transform;
  std::vector<QQuickItem*> _tabNodes;
  HalcyListenerId _frames{};
};

}  // namespace halcy
