#include "halcy/context_menu/context_menu_region.h"

#include "halcy/errors/halcy_error.h"
#include "halcy/flights/presentation.h"
#include "halcy/flights/scope.h"
#include "halcy/flights/scrim.h"
#include "halcy/flights/show.h"
#include "halcy/flights/themes.h"
#include "halcy/menu_layer/menu_faces.h"
#include "halcy/menus/menu_appearance.h"
#include "halcy/menus/menu_source.h"
#include "halcy/motion/pointer_clock_io.h"
#include "halcy/theme/theme_scope.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquickrectangle_p.h>
#include <QtQuick/private/qquickshadereffectsource_p.h>
#include <utility>

#include <QKeyEvent>
#include <QMouseEvent>

namespace halcy {

namespace {

// What the lifted view stands on: a surface rounded as the menu, with the menu's shadow.
struct PreviewSurface {
  QColor color;
  double radius = 0;
  HalcyBoxShadow shadow;
};

// The lifted view in the overlay: a live picture of the view on the page, carried from where
// the view sits to the preview rectangle by the flight's progress, on its surface when it has
// one. It takes no pointer.
class ContextPreview final : public QQuickItem {
 public:
  ContextPreview(QQuickItem* parent, QQuickItem* view, HalcyFlightHandle* flight,
                 HalcyContextPlacement placement, std::optional<PreviewSurface> surface)
      : QQuickItem(parent),
        _flight(flight),
        _placement(placement),
        _view(view),
        _surfaceLook(std::move(surface)) {
    setObjectName(QStringLiteral("contextMenuPreview"));
    halcyFillParent(this);
    if (_surfaceLook) {
      _shadow = new HalcyMenuMovingShadow(this);
      halcyFillParent(_shadow);
      _surface = new QQuickRectangle(this);
      _surface->setObjectName(QStringLiteral("contextMenuPreviewSurface"));
      _surface->setColor(_surfaceLook->color);
      _surface->setAntialiasing(true);
    }
    _picture = new QQuickShaderEffectSource(this);
    _picture->setObjectName(QStringLiteral("contextMenuPreviewPicture"));
    _picture->setLive(true);
    _picture->setSmooth(true);
    connect(flight, &HalcyFlightHandle::frame, this, &ContextPreview::follow);
    follow();
  }

  void follow() {
    attachView();
    if (!_flight || !_flight->flight()) return;
    // The raw progress: an overshoot carries the preview past its ends.
    const double progress = _flight->flight()->controller().position();
    const QRectF now = halcyPreviewNow(_flight->sourceRect(), _placement, progress);
    _picture->setPosition(now.topLeft());
    _picture->setSize(now.size());
    if (_surface) {
      _surface->setPosition(now.topLeft());
      _surface->setSize(now.size());
      const double fits = std::max(0.0, std::min(now.width(), now.height()) / 2);
      _surface->setRadius(std::min(_surfaceLook->radius, fits));
      // The shadow rises with the lift and settles back with the landing.
      _shadow->show(HalcyRoundedRect::fromRect(now, std::min(_surfaceLook->radius, fits)),
                    std::clamp(progress, 0.0, 1.0), _surfaceLook->shadow);
    }
  }

  // The flight builds its content before the content is in a window. A picture given its view
  // then holds a reference on the view's window that nothing gives back, so the view keeps
  // pointing at its window after the window has gone: the picture takes the view only once both
  // are in the same window.
  void attachView() {
    if (_picture->sourceItem() || !_view || !_picture->window()) return;
    if (_view->window() != _picture->window()) return;
    _picture->setSourceItem(_view);
    // The software renderer's pictures have no alpha: what the view leaves clear comes out
    // black, over the surface. The view, hidden on the page while it flies, stands on the
    // surface colour in its own picture there.
    const bool software =
        window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    if (_surfaceLook && software) {
      _backdrop = new QQuickRectangle(_view);
      _backdrop->setObjectName(QStringLiteral("contextMenuPreviewBackdrop"));
      _backdrop->setColor(_surfaceLook->color);
      _backdrop->setZ(-1);
      halcyFillParent(_backdrop);
    }
  }

  ~ContextPreview() override {
    if (_backdrop) _backdrop->deleteLater();
  }

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override {
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange) attachView();
  }

 private:
  QPointer<HalcyFlightHandle> _flight;
  HalcyContextPlacement _placement;
  QPointer<QQuickItem> _view;
  std::optional<PreviewSurface> _surfaceLook;
  HalcyMenuMovingShadow* _shadow = nullptr;
  QQuickRectangle* _surface = nullptr;
  QPointer<QQuickRectangle> _backdrop;
  QQuickShaderEffectSource* _picture = nullptr;
};

HalcyContextMenuHold::Button holdButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return HalcyContextMenuHold::Button::primary;
    case Qt::RightButton:
      return HalcyContextMenuHold::Button::secondary;
    default:
      return HalcyContextMenuHold::Button::other;
  }
}

}  // namespace

HalcyContextMenuRegion::HalcyContextMenuRegion(QQuickItem* parent)
    : QQuickItem(parent),
      _hold(HalcyContextMenuHold::Callbacks{
          [this](std::optional<int> pointer) { launch(pointer); }, [this] { close(); },
          [this](int pointer, QPointF at) {
            driver().controller().menuPointerMove(HalcyContextMenuDriver::menuEvent(
                HalcyMenuPointerPhase::move, pointer, at, _lastStampMicros));
          },
          [this](int pointer, QPointF at) {
            driver().controller().menuPointerUp(HalcyContextMenuDriver::menuEvent(
                HalcyMenuPointerPhase::up, pointer, at, _lastStampMicros));
          },
          [this](int pointer) {
            driver().controller().menuPointerCancel(HalcyContextMenuDriver::menuEvent(
                HalcyMenuPointerPhase::cancel, pointer, _hold.lastPosition(), _lastStampMicros));
          }}) {
  setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
  setFiltersChildMouseEvents(true);
  setActiveFocusOnTab(false);
  setFlag(ItemIsFocusScope);
}

HalcyContextMenuRegion::~HalcyContextMenuRegion() {
  // A scope of our own ends its flights while the tag they hid still exists: as a child it
  // would go after it.
  delete std::exchange(_ownScope, nullptr);
  if (_presentation) _presentation->detach(this);
  // Whoever waits for the presentation to end is not left waiting for a region that went.
  _flightDone.complete();
}

QQmlListProperty<QObject> HalcyContextMenuRegion::content() {
  return QQmlListProperty<QObject>(this, nullptr, &appendContent, &contentCount, &contentAt,
                                   &clearContent);
}

namespace {
QQmlListProperty<QObject> contentDataOf(QQmlListProperty<QObject>* list) {
  return QQuickItemPrivate::get(static_cast<HalcyContextMenuRegion*>(list->object)->contentItem())
      ->data();
}
}  // namespace

void HalcyContextMenuRegion::appendContent(QQmlListProperty<QObject>* list, QObject* object) {
  QQmlListProperty<QObject> data = contentDataOf(list);
  data.append(&data, object);
}

qsizetype HalcyContextMenuRegion::contentCount(QQmlListProperty<QObject>* list) {
  QQmlListProperty<QObject> data = contentDataOf(list);
  return data.count(&data);
}

QObject* HalcyContextMenuRegion::contentAt(QQmlListProperty<QObject>* list, qsizetype index) {
  QQmlListProperty<QObject> data = contentDataOf(list);
  return data.at(&data, index);
}

void HalcyContextMenuRegion::clearContent(QQmlListProperty<QObject>* list) {
  QQmlListProperty<QObject> data = contentDataOf(list);
  data.clear(&data);
}

void HalcyContextMenuRegion::prepareMenu() {
  if (_driver) return;
  // The view moves into the lifted item, which fills the region: it stays where it was drawn.
  const QList<QQuickItem*> view = childItems();
  _tag = new HalcyTag(this);
  _tag->setTransformOrigin(QQuickItem::Center);
  _tag->setSize(size());
  _holder = std::make_unique<HalcyContentSlot>(_tag->contentItem(), new QQuickItem);
  for (QQuickItem* child : view) child->setParentItem(_holder->item());
  followScope();
  _tag->setTagId(QStringLiteral("halcyContextMenu:%1").arg(reinterpret_cast<quintptr>(this)));
  _driver = std::make_unique<HalcyContextMenuDriver>(
      this, _tag->tagId(),
      HalcyContextMenuDriver::Hooks{[this] { return launchFlight(); }, [this] { menuClosed(); },
                                    [this] { return _label; }});
}

HalcyContextMenuDriver& HalcyContextMenuRegion::driver() {
  prepareMenu();
  return *_driver;
}

QQuickItem* HalcyContextMenuRegion::scopeContext() const {
  return _tag;
}

void HalcyContextMenuRegion::followScope() {
  if (!window() || !_tag) return;
  const bool scopeAbove = HalcyScope::maybeOf(parentItem()) != nullptr;
  if (!scopeAbove && !_ownScope) {
    _ownScope = new HalcyScope(this);
    _ownScope->setObjectName(QStringLiteral("contextMenuRegionScope"));
    _ownScope->setSize(size());
    _tag->setParentItem(_ownScope);
  } else if (scopeAbove && _ownScope && !(_flight && !_flight->isFinalized())) {
    _tag->setParentItem(this);
    _holdClock.reset();
    delete _ownScope;
    _ownScope = nullptr;
  }
}

void HalcyContextMenuRegion::setEntriesBuilder(const QJSValue& builder) {
  _entriesBuilder = builder;
  _cppBuilder = nullptr;
  Q_EMIT entriesBuilderChanged();
}

void HalcyContextMenuRegion::setEntriesBuilder(std::function<HalcyMenuEntryList()> builder) {
  _cppBuilder = std::move(builder);
  _entriesBuilder = QJSValue();
  Q_EMIT entriesBuilderChanged();
}

HalcyMenuEntryList HalcyContextMenuRegion::buildEntries() const {
  if (_cppBuilder) {
    HalcyMenuEntryList built = _cppBuilder();
    return built ? built : std::make_shared<const HalcyMenuEntries>();
  }
  if (!_entriesBuilder.isCallable()) return std::make_shared<const HalcyMenuEntries>();
  return std::make_shared<const HalcyMenuEntries>(
      HalcyMenuSource::entriesFromJs(QJSValue(_entriesBuilder).call()));
}

void HalcyContextMenuRegion::setPresentationController(
    HalcyMenuPresentationController* controller) {
  if (controller == _presentation) return;
  if (_presentation) _presentation->detach(this);
  _presentation = controller;
  if (_presentation) {
    _presentation->attach(this, [self = QPointer(this)] {
      if (self && self->window()) self->open();
    });
    if (_flight && !_flight->isFinalized()) reportPresented();
  }
  Q_EMIT presentationControllerChanged();
}

void HalcyContextMenuRegion::reportPresented() {
  if (_presentation) _presentation->presented(_flightDone);
}

void HalcyContextMenuRegion::setHoldDuration(int milliseconds) {
  if (milliseconds == _holdDuration) return;
  _holdDuration = milliseconds;
  _hold.setHoldDuration(milliseconds / 1000.0);
  Q_EMIT holdDurationChanged();
}

void HalcyContextMenuRegion::setLabel(const QString& label) {
  if (label == _label) return;
  _label = label;
  Q_EMIT labelChanged();
}

void HalcyContextMenuRegion::setPreviewColor(const QColor& color) {
  if (color == _previewColor) return;
  _previewColor = color;
  Q_EMIT previewColorChanged();
}

double HalcyContextMenuRegion::now() const {
  return static_cast<double>(halcyClockNow()) / 1e6;
}

void HalcyContextMenuRegion::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (_ownScope) _ownScope->setSize(size());
  if (!_tag) return;
  _tag->setSize(size());
  _holder->fit();
}

void HalcyContextMenuRegion::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemEnabledHasChanged) {
    _hold.setEnabled(isEnabled());
    applyScale();
  }
  if (change == ItemSceneChange || change == ItemParentHasChanged) followScope();
}

void HalcyContextMenuRegion::open() {
  prepareMenu();
  _hold.openNow();
}

void HalcyContextMenuRegion::close() {
  // While the menu is opening it closes first; its close then closes the flight.
  if (_driver && _driver->opening()) {
    _driver->controller().close();
    return;
  }
  if (_flight && !_flight->isFinalized() && _flight->isOpenOrOpening()) _flight->close();
}

void HalcyContextMenuRegion::menuClosed() {
  if (!_flight || _flight->isFinalized()) return;
  // Not while a frame is being built: after it.
  QMetaObject::invokeMethod(
      this,
      [this, flight = _flight] {
        if (flight && flight == _flight && !flight->isFinalized() && flight->isOpenOrOpening()) {
          flight->close();
        }
      },
      Qt::QueuedConnection);
}

bool HalcyContextMenuRegion::childMouseEventFilter(QQuickItem* /*item*/, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      _takePointer = false;
      observe(static_cast<QPointerEvent*>(event));
      break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      if (_takePointer) {
        // Taking the grab cancels the view's press; the region follows the pointer from here.
        _takePointer = false;
        grabMouse();
        observe(static_cast<QPointerEvent*>(event));
        return true;
      }
      observe(static_cast<QPointerEvent*>(event));
      break;
    default:
      break;
  }
  // The view keeps its own presses: the region only watches them.
  return false;
}

void HalcyContextMenuRegion::mousePressEvent(QMouseEvent* event) {
  observe(event);
  event->accept();
}

void HalcyContextMenuRegion::mouseMoveEvent(QMouseEvent* event) {
  observe(event);
}

void HalcyContextMenuRegion::mouseReleaseEvent(QMouseEvent* event) {
  observe(event);
}

void HalcyContextMenuRegion::keyPressEvent(QKeyEvent* event) {
  const bool menuKey = event->key() == Qt::Key_Menu ||
                       (event->key() == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier));
  if (!menuKey || event->isAutoRepeat()) {
    event->ignore();
    return;
  }
  open();
  event->accept();
}

void HalcyContextMenuRegion::observe(QPointerEvent* event) {
  if (event->pointCount() == 0) return;
  // The same event may reach the filter and then the region itself.
  if (event == _lastEvent && event->timestamp() == _lastTimestamp &&
      static_cast<int>(event->type()) == _lastType) {
    return;
  }
  _lastEvent = event;
  _lastTimestamp = event->timestamp();
  _lastType = static_cast<int>(event->type());
  const QEventPoint& point = event->point(0);
  _lastStampMicros = static_cast<qint64>(point.timestamp()) * 1000;
  const int pointer = point.id();
  const QPointF position = point.scenePosition();
  const double time = now();
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      prepareMenu();
      const auto* mouse = static_cast<QMouseEvent*>(event);
      _hold.pointerDown(pointer, holdButtonOf(mouse->button()), position, time);
      _hold.lift(_holder->item()->size(), halcyReducedMotionOf(halcyThemeContextOf(this)), time);
      if (_hold.holdClockRunning()) startHoldClock();
      break;
    }
    case QEvent::MouseMove:
      _hold.pointerMove(pointer, position, time);
      break;
    case QEvent::MouseButtonRelease:
      _hold.pointerUp(pointer, position, time);
      break;
    default:
      break;
  }
  applyScale();
}

void HalcyContextMenuRegion::startHoldClock() {
  if (_holdClock && _holdClock->isActive()) return;
  HalcyScope* scope = HalcyScope::maybeOf(scopeContext());
  if (!scope) return;
  _holdClock = scope->createTicker([this](HalcyMicros) {
    const double time = now();
    _hold.tick(time);
    applyScale();
    if (!_hold.holdClockRunning() && !_hold.pressSettling(time)) _holdClock->stop();
  });
  _holdClock->start();
}

void HalcyContextMenuRegion::applyScale() {
  if (_tag) _tag->setScale(_hold.scale(now()) + _stretch.x());
}

void HalcyContextMenuRegion::place() {
  const QRectF anchor = halcyAnchorRect(this);
  HalcyOverlay* overlay = halcyPresentationOverlayOf(this);
  if (!overlay && window()) overlay = HalcyOverlay::ofWindow(window());
  const QSizeF overlaySize = overlay ? overlay->size() : QSizeF(window()->size());
  const QMarginsF insets = halcyTargetPaddingOf(this, overlaySize, overlay);
  const QRectF preview = halcyContextPreviewRect(anchor, overlaySize, insets);
  const HalcyMenuAttachment attachment = halcyContextAttachment(anchor, preview);
  // The preview moves aside to make room for the menu; without one, as for a menu of no size.
  const HalcyMenuMotion* motion = driver().prepare(_entries, attachment, overlay, insets);
  const QPointF shift =
      motion ? motion->attachmentShift()
             : HalcyMenuMotion::placeAttached(attachment, overlaySize, insets, QSizeF()).shift;
  _placement = HalcyContextPlacement{anchor, preview.translated(shift)};
}

void HalcyContextMenuRegion::launch(std::optional<int> pointer) {
  const bool live = _flight && !_flight->isFinalized();
  const bool pressFlight = _hold.pressFlight();
  try {
    if (!live) {
      _entries = buildEntries();
      place();
    }
    HalcyMenuMotion* motion = driver().motion();
    if (motion && _entries && !_entries->empty() && !_driver->opening()) {
      if (pointer) {
        _driver->controller().holdOpen(*pointer, _hold.lastPosition());
      } else {
        _driver->controller().open();
      }
    }
    launchFlight();
    // The held pointer is the menu's now: the view under it must not take its release as a tap.
    // A grab is only taken while an event is delivered, so at the pointer's next event.
    _takePointer = pointer.has_value();
  } catch (const HalcyError& error) {
    // A region that is not laid out in a window with a scope cannot lift its view.
    halcyReportError(error, QStringLiteral("while opening a context menu"));
    if (pressFlight) _hold.pressFlightSettled(now());
    applyScale();
    return;
  }
  Q_EMIT opened(pointer.has_value());
}

std::shared_ptr<HalcyFlight> HalcyContextMenuRegion::launchFlight() {
  if (_flight && !_flight->isFinalized() && _flight->flight()) {
    return _flight->flight()->shared_from_this();
  }
  if (!_placement) place();
  const HalcyContextPlacement placement = *_placement;
  const bool pressFlight = _hold.pressFlight();
  HalcyShowOptions options;
  options.springs = FlightSprings::contextMenu();
  options.onDismiss = [self = QPointer(this)] {
    if (self) self->close();
  };
  const HalcyThemeContext theme = halcyThemeContextOf(this);
  const bool dark = halcyBrightnessOf(theme) == HalcyBrightness::dark;
  std::optional<PreviewSurface> surface;
  if (_previewColor.isValid() && _previewColor.alpha() > 0) {
    const auto menu = HalcyMenuAppearance::resolve(theme);
    surface = PreviewSurface{_previewColor, menu->cornerRadius, halcyMenuShadow(*menu)};
  }
  options.scrimOpacity = halcyContextScrimOpacity(dark);
  options.scrimMotion = HalcyScrimMotion::contextMenu();
  options.label = _label;
  options.target.rect = [placement](QSizeF, QMarginsF) { return placement.previewRect; };
  QPointer<QQuickItem> view = _holder->item();
  HalcyContextMenuDriver* driver = &this->driver();
  const bool withMenu = _entries && !_entries->empty() && driver->motion();
  QPointer<HalcyContextMenuRegion> self = this;
  HalcyFlightHandle* flight = showHalcy(
      scopeContext(),
      [view, placement, withMenu, driver, self, surface](HalcyFlightHandle* handle,
                                                         QQuickItem* parent) -> QQuickItem* {
        auto* content = new QQuickItem(parent);
        halcyFillParent(content);
        new ContextPreview(content, view, handle, placement, surface);
        if (withMenu && self) {
          if (QQuickItem* layer = driver->layer(handle, content)) layer->setParentItem(content);
        }
        return content;
      },
      _tag->tagId(), std::move(options));
  if (flight != _flight) {
    followFlight(flight, pressFlight);
    reportPresented();
    connect(flight, &HalcyFlightHandle::closing, this, [this] {
      if (_driver->motion()) _driver->controller().close();
    });
  }
  return flight && flight->flight() ? flight->flight()->shared_from_this() : nullptr;
}

void HalcyContextMenuRegion::followFlight(HalcyFlightHandle* flight, bool pressFlight) {
  if (flight == _flight) return;
  if (_flight) _flight->disconnect(this);
  _flight = flight;
  _flightDone = HalcyPending();
  Q_EMIT flightChanged();
  QPointer<HalcyFlightHandle> followed = flight;
  connect(flight, &HalcyFlightHandle::frame, this, [this, followed] {
    if (!followed || followed != _flight || !_placement || !followed->flight()) return;
    _stretch = halcyLandingStretch(*_placement, followed->flight()->controller().position(),
                                   followed->isLanding());
    applyScale();
  });
  if (pressFlight) {
    connect(flight, &HalcyFlightHandle::settled, this, [this] {
      _hold.pressFlightSettled(now());
      applyScale();
    });
  }
  connect(flight, &HalcyFlightHandle::finished, this,
          [this, followed, pressFlight, done = _flightDone] {
            done.complete();
            if (pressFlight && _hold.pressFlight()) {
              _hold.pressFlightCompleted(now());
              startHoldClock();
            }
            if (followed == _flight) {
              _placement.reset();
              _stretch = {};
            }
            applyScale();
            Q_EMIT flightChanged();
          });
}

}  // namespace halcy
