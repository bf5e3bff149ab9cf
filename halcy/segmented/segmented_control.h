#pragma once

#include "halcy/glass/glass_flat_nodes.h"
#include "halcy/lens/lens_appearances.h"
#include "halcy/lens/lens_label_widths.h"
#include "halcy/lens/segmented_model.h"
#include "halcy/painting/shown_painted_item.h"
#include "halcy/segmented/lens_control.h"
#include "halcy/segmented/object_list.h"

#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlListProperty>
#include <QQuickPaintedItem>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace halcy {

class GlassBuiltInPainter;
class HalcyDisabled;
class HalcyFocusRing;
class HalcyGlassLayer;
class HalcySegmentedControl;

// One segment: a title, or content built from a component that receives the control state
// (its `selected`, `previewed`, `focused` and `hovered` properties).
class HalcySegment : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcySegment)
  Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY segmentChanged)
  Q_PROPERTY(QString secondTitle READ secondTitle WRITE setSecondTitle NOTIFY segmentChanged)
  Q_PROPERTY(QQmlComponent* content READ content WRITE setContent NOTIFY segmentChanged)
  // What a screen reader calls the segment; the title when empty.
  Q_PROPERTY(
      QString accessibleName READ accessibleName WRITE setAccessibleName NOTIFY segmentChanged)

 public:
  explicit HalcySegment(QObject* parent = nullptr) : QObject(parent) {}

  QString title() const { return _title; }
  void setTitle(const QString& title);
  QString secondTitle() const { return _secondTitle; }
  void setSecondTitle(const QString& title);
  QQmlComponent* content() const { return _content; }
  void setContent(QQmlComponent* content);
  QString accessibleName() const { return _accessibleName; }
  void setAccessibleName(const QString& name);

 Q_SIGNALS:
  void segmentChanged();

 private:
  QString _title;
  QString _secondTitle;
  QString _accessibleName;
  QPointer<QQmlComponent> _content;
};

// A segment's title: one line, elided.
class HalcySegmentTitle : public HalcyShownPaintedItem {
  Q_OBJECT

 public:
  explicit HalcySegmentTitle(QQuickItem* parent = nullptr);
  void setLook(const QString& text, const QFont& font, const QColor& color);
  QString text() const { return _text; }
  void paint(QPainter* painter) override;

 private:
  QString _text;
  QFont _font;
  QColor _color;
};

// The box of one segment; it tells the control when a mouse enters or leaves it.
class HalcySegmentCell : public HalcyAccessibleNode {
  Q_OBJECT

 public:
  explicit HalcySegmentCell(QQuickItem* parent = nullptr);
  std::function<void(bool)> onHover;
  HalcySegmentTitle* title = nullptr;
  QQuickItem* built = nullptr;
  QQmlComponent* builtFrom = nullptr;

 protected:
  void hoverEnterEvent(QHoverEvent* event) override;
  void hoverLeaveEvent(QHoverEvent* event) override;
};

// The flat track and lens: the track capsule, the lens's blurred shadow, its fill mixed by the
// lift and, lifted, its rim. Repainted on every frame; the shadow only when the lens moved.
class HalcySegmentedPainter : public HalcyShownPaintedItem {
  Q_OBJECT

 public:
  explicit HalcySegmentedPainter(HalcySegmentedControl* control);
  void paint(QPainter* painter) override;

 private:
  HalcySegmentedControl* _control;
  // The lens shape last painted and its shadow: a lens at rest, painted again (as a card's
  // control shown again after a list handed it on), draws the picture it has.
  std::optional<HalcyRoundedRect> _lensShape;
  HalcyPathPtr _lensPath;
  std::optional<HalcyFlatShadow> _shadow;
};

// The design system's segmented control: equal segments under a lens marking the selected one.
// A tap on another segment lifts the lens over to it; the selected one can be dragged along the
// row. While a finger presses an unselected segment its title dims. `changed` reports a new
// segment, `selected` every choice; the app adopts a change by setting selectedIndex (null: no
// selection shown). Without a handler of either signal the control is disabled.
class HalcySegmentedControl : public HalcyLensControl<HalcySegmentedModel> {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcySegmentedControl)
  Q_PROPERTY(QQmlListProperty<halcy::HalcySegment> segments READ segments NOTIFY segmentsChanged)
  // An int, or null/undefined for no selection.
  Q_PROPERTY(
      QVariant selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
  Q_PROPERTY(bool pressEnabled READ pressEnabled NOTIFY pressEnabledChanged)
  // While true, a new selectedIndex shows where it is instead of the lens sliding to it.
  Q_PROPERTY(bool selectionInPlace READ selectionInPlace WRITE setSelectionInPlace NOTIFY
                 selectionInPlaceChanged)
  Q_CLASSINFO("DefaultProperty", "segments")

 public:
  explicit HalcySegmentedControl(QQuickItem* parent = nullptr);
  ~HalcySegmentedControl() override;

  QQmlListProperty<HalcySegment> segments();
  const std::vector<HalcySegment*>& segmentList() const { return _segments.items(); }
  void setSegments(std::vector<HalcySegment*> segments);
  QVariant selectedIndex() const;
  void setSelectedIndex(const QVariant& index);
  void setSelection(std::optional<int> index);
  // The C++ way to give the callbacks; with neither the control is disabled.
  void setCallbacks(std::function<void(int)> onChanged, std::function<void(int)> onSelected);
  bool pressEnabled() const { return _model.enabled(); }
  bool selectionInPlace() const { return _selectionInPlace; }
  void setSelectionInPlace(bool inPlace);

  const HalcySegmentedControlAppearance& appearance() const { return *_appearance; }
  HalcyPress* press() const { return _press; }
  HalcyDisabled* disabled() const { return _disabled; }
  HalcySegmentCell* cell(int index) const { return _cells.at(static_cast<std::size_t>(index)); }
  bool glassDrawn() const { return _glass != nullptr; }
  // Where a segment's centre is, in the control's coordinates.
  QPointF segmentCenter(int index) const;

  bool motionSettled() override { return _model.motionSettled(clock().now()); }
  bool motionGlowOnly() override { return false; }

 Q_SIGNALS:
  void segmentsChanged();
  void selectedIndexChanged();
  void pressEnabledChanged();
  void selectionInPlaceChanged();
  // A newly chosen segment that differs from selectedIndex.
  void changed(int index);
  // Every chosen segment, the selected one again included.
  void selected(int index);

 protected:
  bool acceptsControlPointer() const override { return _model.enabled(); }
  bool preparePress() override { return _model.lens() != nullptr && !_segments.empty(); }
  void onControlUpOutside(const HalcyPointerEvent& event, double now) override;
  void buildControl() override;
  QVariant buildKey() const override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void connectNotify(const QMetaMethod& signal) override;
  void disconnectNotify(const QMetaMethod& signal) override;

 private:
  void reconfigure();
  void buildCells(const HalcyThemeContext& context);
  void applyDim();

  HalcyObjectList<HalcySegment> _segments{this, &HalcySegment::segmentChanged,
                                          [this](bool listChanged) {
                                            reconfigure();
                                            if (listChanged) Q_EMIT segmentsChanged();
                                          }};
  std::optional<int> _selection = 0;
  bool _selectionInPlace = false;
  std::function<void(int)> _onChanged;
  std::function<void(int)> _onSelected;
  bool _qmlHandlers = false;
  std::shared_ptr<const HalcySegmentedControlAppearance> _appearance =
      HalcySegmentedControlAppearance::light();
  HalcyBrightness _brightness = HalcyBrightness::light;
  double _textScale = 1;
  HalcyLabelWidths _widths;
  HalcyDisabled* _disabled;
  HalcyPress* _press;
  QQuickItem* _body;
  HalcySegmentedPainter* _painter;
  HalcyGlassLayer* _glass = nullptr;
  // The segments' cells over the whole control: above the glass, or the liquid views' content.
  QQuickItem* _content;
  HalcyFocusRing* _ring;
  std::vector<HalcySegmentCell*> _cells;
  HalcyListenerId _frames{};
  HalcyListenerId _dims{};
};

}  // namespace halcy
