#pragma once

#include "halcy/context_menu/context_menu_driver.h"
#include "halcy/context_menu/context_menu_hold.h"
#include "halcy/context_menu/context_menu_placement.h"
#include "halcy/flights/show.h"
#include "halcy/live/content_slot.h"
#include "halcy/menus/menu_presentation.h"
#include "halcy/motion/clock_core.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QJSValue>
#include <QPointer>
#include <QQuickItem>

#include <memory>
#include <optional>

namespace halcy {

class HalcyScope;
class HalcyTag;

// Wraps a view so that holding it (780 ms by default), a secondary click, the Menu key or
// Shift+F10, or open() lifts it into a preview that flies over a scrim. While a primary press is
// held the view swells a little; the hold commits at 420 ms and, at the hold duration, the
// preview flies with the pointer still down. The view stays where it is on the page, hidden
// while its preview flies, and squashes back as the preview lands.
class HalcyContextMenuRegion : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyContextMenuRegion)
  Q_PROPERTY(int holdDuration READ holdDuration WRITE setHoldDuration NOTIFY holdDurationChanged)
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
  // The surface the lifted preview stands on, rounded as the menu and with its shadow: the
  // colour of the list the view sits in, so a view without a background of its own reads as a
  // card above the dimmed list. None: the preview is the bare view.
  Q_PROPERTY(QColor previewColor READ previewColor WRITE setPreviewColor NOTIFY previewColorChanged)
  // A function returning the menu's entries, called each time the preview is lifted (the menu
  // source's entry form); without entries the preview lifts alone.
  Q_PROPERTY(QJSValue entriesBuilder READ entriesBuilder WRITE setEntriesBuilder NOTIFY
                 entriesBuilderChanged)
  Q_PROPERTY(QQmlListProperty<QObject> content READ content CONSTANT)
  Q_PROPERTY(halcy::HalcyFlightHandle* flight READ flight NOTIFY flightChanged)
  // Through which others open the region and learn when its presentation has ended.
  Q_PROPERTY(
      halcy::HalcyMenuPresentationController* presentationController READ presentationController
          WRITE setPresentationController NOTIFY presentationControllerChanged)
  Q_CLASSINFO("DefaultProperty", "content")

 public:
  explicit HalcyContextMenuRegion(QQuickItem* parent = nullptr);
  ~HalcyContextMenuRegion() override;

  int holdDuration() const { return _holdDuration; }
  void setHoldDuration(int milliseconds);
  QString label() const { return _label; }
  void setLabel(const QString& label);
  QColor previewColor() const { return _previewColor; }
  void setPreviewColor(const QColor& color);
  QJSValue entriesBuilder() const { return _entriesBuilder; }
  void setEntriesBuilder(const QJSValue& builder);
  // The C++ way to give the entries.
  void setEntriesBuilder(std::function<HalcyMenuEntryList()> builder);
  // The menu's driver, made on first use.
  HalcyContextMenuDriver& driver();
  // The view's children: in the region itself until the menu is first prepared, in the lifted
  // item after.
  QQmlListProperty<QObject> content();
  HalcyMenuPresentationController* presentationController() const { return _presentation; }
  void setPresentationController(HalcyMenuPresentationController* controller);
  // The item the view's children live in: the region until the menu is first prepared.
  QQuickItem* contentItem() const {
    return _holder ? _holder->item() : const_cast<HalcyContextMenuRegion*>(this);
  }
  // The tag that lifts the view; none until the menu is first prepared.
  HalcyTag* tag() const { return _tag; }
  // The current preview flight: live while it has not finished.
  HalcyFlightHandle* flight() const { return _flight; }
  std::optional<HalcyContextPlacement> placement() const { return _placement; }
  const HalcyContextMenuHold& hold() const { return _hold; }

  static double measuredPreviewScale(QSizeF size) { return halcyMeasuredPreviewScale(size); }

  // Lifts the view at once, without a pointer; nothing while disabled.
  Q_INVOKABLE void open();
  // Closes the preview when it is live.
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void holdDurationChanged();
  void labelChanged();
  void previewColorChanged();
  void entriesBuilderChanged();
  void flightChanged();
  void presentationControllerChanged();
  // The preview started to fly; held when the pointer that held it is still down.
  void opened(bool held);

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Makes the tag and the lifted item, moves the view into it, gives the tag its id and makes
  // the driver: a list builds many regions that are never opened, so this waits for the first
  // press, key or open().
  void prepareMenu();
  static void appendContent(QQmlListProperty<QObject>* list, QObject* object);
  static qsizetype contentCount(QQmlListProperty<QObject>* list);
  static QObject* contentAt(QQmlListProperty<QObject>* list, qsizetype index);
  static void clearContent(QQmlListProperty<QObject>* list);
  // Sees every pointer event once, whether a child or the region itself receives it.
  void observe(QPointerEvent* event);
  double now() const;
  // Opens the menu (held by the pointer when given), lifting the preview.
  void launch(std::optional<int> pointer);
  // The preview flight, launched or the live one.
  std::shared_ptr<HalcyFlight> launchFlight();
  void menuClosed();
  HalcyMenuEntryList buildEntries() const;
  void place();
  void followFlight(HalcyFlightHandle* flight, bool pressFlight);
  // Tells the presentation controller of the current flight, done when it has finished.
  void reportPresented();
  void applyScale();
  void startHoldClock();
  // Brings the region's own scope when none is above it, and gives it up when one is.
  void followScope();
  // What the flight and the hold clock look up their scope from: the tag, inside the region's
  // own scope when it has one.
  QQuickItem* scopeContext() const;

  HalcyContextMenuHold _hold;
  int _holdDuration = 780;
  QString _label;
  QColor _previewColor;
  QJSValue _entriesBuilder;
  std::function<HalcyMenuEntryList()> _cppBuilder;
  HalcyMenuEntryList _entries;
  qint64 _lastStampMicros = 0;
  HalcyTag* _tag = nullptr;
  // Between the region and its tag while no scope is above the region.
  HalcyScope* _ownScope = nullptr;
  std::unique_ptr<HalcyContentSlot> _holder;
  std::unique_ptr<HalcyContextMenuDriver> _driver;
  std::unique_ptr<HalcyTicker> _holdClock;
  QPointer<HalcyFlightHandle> _flight;
  // Completes when the current flight has finished.
  HalcyPending _flightDone = HalcyPending::completed();
  QPointer<HalcyMenuPresentationController> _presentation;
  std::optional<HalcyContextPlacement> _placement;
  QPointF _stretch;
  // The pointer that held the view open: taken from the view at its next event.
  bool _takePointer = false;
  // The last pointer event handled, so one seen by both the filter and the region counts once.
  const QPointerEvent* _lastEvent = nullptr;
  quint64 _lastTimestamp = 0;
  int _lastType = 0;
};

}  // namespace halcy
