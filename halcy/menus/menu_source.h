#pragma once

#include "halcy/controls/press.h"
#include "halcy/menus/menu_host.h"
#include "halcy/menus/menu_presentation.h"
#include "halcy/menus/menu_tuning.h"
#include "halcy/motion/clock_core.h"

#include <QtQml/qqmlregistration.h>
#include <QJSValue>
#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>

#include <functional>
#include <memory>

namespace halcy {

class HalcyClock;
class HalcyFlightHandle;
class HalcyOverlay;
class HalcyScope;
class HalcyTag;

// The views a menu shows, which the menu layer provides: the layer a menu's flight carries, the
// first rows built offstage before the menu opens, and the button and menu glass a source draws
// in its own place while the flight lands (following the controller's motion frame by frame).
// Without them a menu's flight carries an empty item and a landing source shows its face.
struct HalcyMenuViews {
  std::function<QQuickItem*(HalcyMenuController& controller, HalcyFlightHandle* flight,
                            QQuickItem* parent)>
      layer;
  std::function<QQuickItem*(HalcyMenuController& controller, QQuickItem* parent)> prebuiltRows;
  std::function<QQuickItem*(HalcyMenuController& controller, QQuickItem* parent)> landingFace;

  static const HalcyMenuViews& current();
  static void install(HalcyMenuViews views);
};

// Lets QML name the presentation controller and make one.
struct HalcyMenuPresentationControllerForeign {
  Q_GADGET
  QML_FOREIGN(halcy::HalcyMenuPresentationController)
  QML_NAMED_ELEMENT(HalcyMenuPresentationController)
};

// A button face that opens a pull-down menu growing out of itself: a press prepares the menu, a
// tap opens it (or a press held a moment), and the menu shrinks back into the face when it
// closes. The face is its children; the entries come from entriesBuilder, a function returning
// a list of entries each time the menu is prepared: an item is {title, subtitle, icon, enabled,
// destructive, state: "on" | "mixed" | "off", onSelected: function}, a section is
// {title, children: [...]}.
class HalcyMenuSource : public QQuickItem, public HalcyPressTarget, public HalcyMotionHost {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyMenuSource)
  Q_PROPERTY(QQmlListProperty<QObject> content READ content CONSTANT)
  Q_PROPERTY(QJSValue entriesBuilder READ entriesBuilder WRITE setEntriesBuilder NOTIFY
                 entriesBuilderChanged)
  Q_PROPERTY(
      halcy::HalcyMenuPresentationController* presentationController READ presentationController
          WRITE setPresentationController NOTIFY presentationControllerChanged)
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
  // What assistive technology reads after the label (e.g. the item a "More" button is for).
  Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
  Q_PROPERTY(bool focusable READ focusable WRITE setFocusable NOTIFY focusableChanged)
  // The menu is open or opening.
  Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)
  // The flight is handing the menu back: the source draws the glass in its face's place.
  Q_PROPERTY(bool landing READ landing NOTIFY landingChanged)
  Q_CLASSINFO("DefaultProperty", "content")

 public:
  explicit HalcyMenuSource(QQuickItem* parent = nullptr);
  ~HalcyMenuSource() override;

  QQmlListProperty<QObject> content();
  QJSValue entriesBuilder() const { return _entriesBuilder; }
  void setEntriesBuilder(const QJSValue& builder);
  // The C++ way to give the entries.
  void setEntriesBuilder(std::function<HalcyMenuEntries()> builder);
  HalcyMenuPresentationController* presentationController() const { return _presentation; }
  void setPresentationController(HalcyMenuPresentationController* controller);
  QString label() const { return _label; }
  void setLabel(const QString& label);
  QString description() const { return _description; }
  void setDescription(const QString& description);
  bool focusable() const { return _focusable; }
  void setFocusable(bool focusable);
  bool expanded() const { return _expanded; }
  bool landing() const { return _landing; }
  QQuickItem* landingFace() const { return _landingFace; }

  HalcyMenuController& host();
  HalcyClock& clock() { return *_clock; }
  HalcyPress* press() const { return _press; }
  HalcyTag* tag() const { return _tag; }
  QVariant tagId() const;

  // Entries as QML hands them over; malformed values are skipped.
  static HalcyMenuEntries entriesFromJs(const QJSValue& value);
  // Opens the menu as the Menu key or an assistive action does.
  Q_INVOKABLE void openFromSemantics();

  // Press target.
  void pressDown(const HalcyPointerEvent& event, HalcyMicros delay) override;
  void pressMove(const HalcyPointerEvent& event) override;
  void pressUp(const HalcyPointerEvent& event) override;
  void pressCancel(const HalcyPointerEvent& event) override;
  void pressLost(const HalcyPointerEvent& event) override;

  // Clock hooks.
  void advanceMotion(double now) override;
  bool motionSettled() override;
  bool motionGlowOnly() override;
  void settleMotion() override;
  std::optional<double> motionWakeTime() override;

 Q_SIGNALS:
  void entriesBuilderChanged();
  void presentationControllerChanged();
  void labelChanged();
  void descriptionChanged();
  void focusableChanged();
  void expandedChanged();
  void landingChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  class Overlay;
  class Router;

  bool opening() const;
  HalcyMenuMotionPort* prepare();
  void activate();
  HalcyMenuEntryList buildEntries();
  void entriesChanged();
  void configurePress();
  void syncFrame();
  void setLanding(bool landing);
  void attachPresentation();
  std::shared_ptr<HalcyFlight> launch();
  HalcyMenuPointerEvent menuEvent(const HalcyPointerEvent& event) const;

  QJSValue _entriesBuilder;
  std::function<HalcyMenuEntries()> _cppBuilder;
  QPointer<HalcyMenuPresentationController> _presentation;
  QString _label;
  QString _description;
  bool _focusable = true;
  bool _expanded = false;
  bool _landing = false;
  QPointer<QQuickItem> _landingFace;
  std::shared_ptr<const HalcyMenuAppearance> _appearance = HalcyMenuAppearance::light();
  HalcyScope* _ownScope = nullptr;
  HalcyPress* _press;
  HalcyTag* _tag;
  std::unique_ptr<HalcyClock> _clock;
  std::unique_ptr<Router> _router;
  std::shared_ptr<Overlay> _overlay;
  std::shared_ptr<HalcyMenuController> _host;
  HalcyListenerId _frameListener = 0;
};

}  // namespace halcy
