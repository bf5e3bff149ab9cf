#pragma once

#include "halcy/lens/lens_appearances.h"
#include "halcy/lens/lens_label_widths.h"
#include "halcy/lens/tab_bar_model.h"
#include "halcy/segmented/lens_control.h"
#include "halcy/segmented/object_list.h"
#include "halcy/segmented/segmented_control.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQmlComponent>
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
class HalcyTabRowCut;

// One tab: a glyph over a short label. The glyphs are components: `icon` is built for the plain
// look and `activeIcon` (with `selected` and `minimized` set) for the accent look inside the
// lens; without an active icon both looks build `icon`. A glyph with a `color` property gets the
// look's colour, as from an icon theme.
class HalcyTabItem : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyTabItem)
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY itemChanged)
  Q_PROPERTY(QQmlComponent* icon READ icon WRITE setIcon NOTIFY itemChanged)
  Q_PROPERTY(QQmlComponent* activeIcon READ activeIcon WRITE setActiveIcon NOTIFY itemChanged)
  Q_PROPERTY(QString accessibilityValue READ accessibilityValue WRITE setAccessibilityValue NOTIFY
                 itemChanged)

 public:
  explicit HalcyTabItem(QObject* parent = nullptr) : QObject(parent) {}

  QString label() const { return _label; }
  void setLabel(const QString& label);
  QQmlComponent* icon() const { return _icon; }
  void setIcon(QQmlComponent* icon);
  QQmlComponent* activeIcon() const { return _activeIcon; }
  void setActiveIcon(QQmlComponent* icon);
  QString accessibilityValue() const { return _accessibilityValue; }
  void setAccessibilityValue(const QString& value);

 Q_SIGNALS:
  void itemChanged();

 private:
  QString _label;
  QPointer<QQmlComponent> _icon;
  QPointer<QQmlComponent> _activeIcon;
  QString _accessibilityValue;
};

// One tab in one look: its glyph centred in a 24 px box over its label, a column centred in
// the tab's slot, all in the look's colour.
class HalcyTabLabel : public QQuickItem {
  Q_OBJECT

 public:
  explicit HalcyTabLabel(QQuickItem* parent = nullptr);
  // Builds the glyph again only when the component or the tab changes.
  void setLook(HalcyTabItem* item, bool selected, const QColor& color, const QFont& font,
               const QColor& textColor);
  QQuickItem* glyph() const { return _glyph; }
  HalcySegmentTitle* title() const { return _title; }

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  QQuickItem* buildGlyph(QQmlComponent* component, HalcyTabItem* item, bool selected,
                         const QColor& color);
  void place();

  QQuickItem* _box;
  QQuickItem* _glyph = nullptr;
  QQmlComponent* _builtFrom = nullptr;
  QPointer<HalcyTabItem> _builtFor;
  HalcySegmentTitle* _title;
};

// The flat bar: a capsule with its soft shadow, and over it the fill on a blur of the backdrop
// (the fill alone on the software scene graph).
class HalcyTabBarChrome : public HalcyShownPaintedItem {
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

// The lens when no glass draws it. Repainted on every frame.
class HalcyTabBarFace : public HalcyShownPaintedItem {
  Q_OBJECT

 public:
  explicit HalcyTabBarFace(HalcyTabBar* bar);
  void paint(QPainter* painter) override;
  int paints() const { return _paints; }

 private:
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
  // What the tab list is called by screen readers.
  Q_PROPERTY(QString accessibleName READ accessibleName WRITE setAccessibleName NOTIFY
                 accessibleNameChanged)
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
  QString accessibleName() const { return _accessibleName; }
  // Gives the keyboard focus to the bar (its selected tab), as a Tab key would.
  Q_INVOKABLE void takeFocus();
  void setAccessibleName(const QString& name);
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
  // The tab labels of the plain look (outside the lens) or of the accent look (inside it).
  HalcyTabLabel* tabLabel(int index, bool accent) const;
  HalcyTabRowCut* rowCut(bool accent) const { return accent ? _accentCut : _plainCut; }
  QQuickItem* rows() const { return _rows; }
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
  void accessibleNameChanged();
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
  void buildRows(const HalcyThemeContext& context);
  // Per frame: the cut follows the lens, and the rows are kept or drawn again.
  void followLens();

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
  QQuickItem* _plainRow;
  QQuickItem* _accentRow;
  // The two cut rows over the whole bar: above the glass, or the liquid views' content.
  QQuickItem* _rows;
  HalcyTabRowCut* _plainCut;
  HalcyTabRowCut* _accentCut;
  std::vector<HalcyTabLabel*> _plainLabels;
  std::vector<HalcyTabLabel*> _accentLabels;
  HalcyFocusRing* _ring;
  HalcyLiveTransform* _transform;
  std::vector<QQuickItem*> _tabNodes;
  QString _accessibleName;
  HalcyListenerId _frames{};
};

}  // namespace halcy
