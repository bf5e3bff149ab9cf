#include "halcy/menus/menu_source.h"

#include "halcy/controls/touch_listener.h"
#include "halcy/flights/presentation.h"
#include "halcy/flights/scope.h"
#include "halcy/flights/show.h"
#include "halcy/glass/glass_scope.h"
#include "halcy/motion/item_clock.h"
#include "halcy/theme/theme_scope.h"

#include <private/qquickitem_p.h>
#include <QQuickWindow>
#include <utility>

#include <stdexcept>

namespace halcy {

namespace {

HalcyMenuViews& installedViews() {
  static HalcyMenuViews views;
  return views;
}

HalcyMenuPointerPhase menuPhase(HalcyPointerPhase phase) {
  switch (phase) {
    case HalcyPointerPhase::down:
      return HalcyMenuPointerPhase::down;
    case HalcyPointerPhase::move:
      return HalcyMenuPointerPhase::move;
    case HalcyPointerPhase::up:
      return HalcyMenuPointerPhase::up;
    default:
      return HalcyMenuPointerPhase::cancel;
  }
}

HalcyMenuState stateOf(const QString& state) {
  if (state == QLatin1String("on")) return HalcyMenuState::on;
  if (state == QLatin1String("mixed")) return HalcyMenuState::mixed;
  return HalcyMenuState::off;
}

std::optional<QString> optionalText(const QJSValue& value) {
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  return value.toString();
}

bool flag(const QJSValue& value, bool fallback) {
  return value.isUndefined() || value.isNull() ? fallback : value.toBool();
}

}  // namespace

const HalcyMenuViews& HalcyMenuViews::current() {
  return installedViews();
}

void HalcyMenuViews::install(HalcyMenuViews views) {
  installedViews() = std::move(views);
}

// The overlay a menu was prepared against; the prebuilt rows live in it, offstage.
class HalcyMenuSource::Overlay final : public HalcyMenuOverlay {
 public:
  explicit Overlay(HalcyOverlay* overlay) : _overlay(overlay) {}
  ~Overlay() override { removePrebuild(); }

  HalcyOverlay* item() const { return _overlay; }
  bool isMounted() const override { return _overlay && _overlay->window(); }
  QPointF fromGlobal(QPointF global) const override {
    return _overlay ? _overlay->mapFromScene(global) : global;
  }
  void insertPrebuild(HalcyMenuController& controller) override {
    const HalcyMenuViews& views = HalcyMenuViews::current();
    if (!_overlay || !views.prebuiltRows || _rows) return;
    _rows = views.prebuiltRows(controller, _overlay);
    if (!_rows) return;
    _rows->setOpacity(0);
    _rows->setEnabled(false);
    _overlay->insertEntry(_rows);
  }
  void removePrebuild() override {
    if (!_rows) return;
    if (_overlay) _overlay->removeEntry(_rows);
    _rows->deleteLater();
    _rows = nullptr;
  }

 private:
  QPointer<HalcyOverlay> _overlay;
  QPointer<QQuickItem> _rows;
};

// The window-wide pointer route: an event filter on the source's window that shows the menu
// every pointer event and consumes none.
class HalcyMenuSource::Router final : public QObject, public HalcyMenuRouter {
 public:
  explicit Router(QQuickItem* source) : _source(source) {}

  void install(std::function<void(const HalcyMenuPointerEvent&)> handler) override {
    remove();
    _handler = std::move(handler);
    _window = _source->window();
    if (_window) _window->installEventFilter(this);
  }
  void remove() override {
    if (_window) _window->removeEventFilter(this);
    _window = nullptr;
    _handler = nullptr;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != _window || !_handler) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::TouchCancel:
        break;
      default:
        return false;
    }
    const auto* pointerEvent = static_cast<const QPointerEvent*>(event);
    const bool mouse = event->type() == QEvent::MouseButtonPress ||
                       event->type() == QEvent::MouseMove ||
                       event->type() == QEvent::MouseButtonRelease;
    // The handler may take the route away; keep it for this event.
    const auto handler = _handler;
    for (const QEventPoint& point : pointerEvent->points()) {
      HalcyMenuPointerEvent out;
      if (event->type() == QEvent::TouchCancel) {
        out.phase = HalcyMenuPointerPhase::cancel;
      } else if (point.state() == QEventPoint::Pressed) {
        out.phase = HalcyMenuPointerPhase::down;
      } else if (point.state() == QEventPoint::Released) {
        out.phase = HalcyMenuPointerPhase::up;
      } else if (point.state() == QEventPoint::Updated) {
        out.phase = HalcyMenuPointerPhase::move;
      } else {
        continue;
      }
      out.pointer = mouse ? HalcyTouchListener::kMousePointer : point.id();
      out.globalPosition = point.scenePosition();
      out.buttons = mouse ? static_cast<const QMouseEvent*>(event)->buttons()
                          : Qt::MouseButtons(Qt::LeftButton);
      out.timestamp = static_cast<qint64>(point.timestamp()) * 1000;
      handler(out);
    }
    return false;
  }

 private:
  QQuickItem* _source;
  QPointer<QQuickWindow> _window;
  std::function<void(const HalcyMenuPointerEvent&)> _handler;
};

HalcyMenuSource::HalcyMenuSource(QQuickItem* parent)
    : QQuickItem(parent),
      _press(new HalcyPress(this)),
      _tag(new HalcyTag(_press->content())),
      _clock(std::make_unique<HalcyClock>(this, *this)),
      _router(std::make_unique<Router>(this)) {
  static quint64 nextTag = 0;
  _tag->setTagId(QStringLiteral("HalcyMenuSource#%1").arg(++nextTag));
  _frameListener = _clock->frameTick().addListener([this] { syncFrame(); });
  configurePress();
}

HalcyMenuSource::~HalcyMenuSource() {
  // A scope of our own ends its flights while the tag and the face they hid still exist: as a
  // child it would go after them.
  delete std::exchange(_ownScope, nullptr);
  if (_presentation) _presentation->detach(this);
  _clock->frameTick().removeListener(_frameListener);
  // The menu may keep flying after its source has gone.
  if (_host) _host->dispose();
  _router->remove();
}

QQmlListProperty<QObject> HalcyMenuSource::content() {
  return _tag->content();
}

QVariant HalcyMenuSource::tagId() const {
  return _tag->tagId();
}

HalcyMenuController& HalcyMenuSource::host() {
  if (_host) return *_host;
  HalcyMenuHost host;
  host.now = [this] { return _clock->now(); };
  host.glyph = [this] { return QVariant::fromValue(static_cast<QObject*>(_tag->contentItem())); };
  host.context = [this] { return isComponentComplete() && window() != nullptr; };
  host.label = [this] { return _label.isEmpty() ? std::nullopt : std::optional<QString>(_label); };
  host.stamp = [this](const HalcyMenuPointerEvent& event) {
    return _clock->stampMicros(event.timestamp);
  };
  host.appearance = [this] {
    _appearance = HalcyMenuAppearance::resolve(halcyThemeContextOf(this));
    return _appearance;
  };
  host.tag = tagId();
  host.wake = [this] { _clock->wake(); };
  host.fadesSurface = [] { return true; };
  host.glyphKey = [this] {
    return QVariant::fromValue(static_cast<QObject*>(_tag->contentItem()));
  };
  host.launch = [this] { return launch(); };
  host.onOpen = [this](const std::shared_ptr<HalcyFlight>& flight) {
    if (!_presentation) return;
    HalcyPending done;
    flight->whenComplete([done] { done.complete(); });
    _presentation->presented(done);
  };
  host.onTap = [] {};
  host.glass = [this]() -> std::optional<GlassBuiltInPainter> {
    const GlassBuiltInPainter* painter = HalcyGlassScope::maybeOf(this);
    return painter ? std::optional<GlassBuiltInPainter>(*painter) : std::nullopt;
  };
  host.router = _router.get();
  _host = HalcyMenuController::create(std::move(host));
  return *_host;
}

void HalcyMenuSource::componentComplete() {
  QQuickItem::componentComplete();
  // A source with no flight scope above brings its own, so that its menu still opens.
  if (!_ownScope && !HalcyScope::maybeOf(parentItem())) {
    _ownScope = new HalcyScope(this);
    _ownScope->setSize(size());
    _press->setParentItem(_ownScope);
    // The tag under the press was moved with it: it registers in the new scope.
    _tag->followScope();
  }
  attachPresentation();
  host().updateEntries(std::make_shared<const HalcyMenuEntries>());
}

void HalcyMenuSource::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (_ownScope) _ownScope->setSize(newGeometry.size());
  _press->setSize(newGeometry.size());
  _tag->setSize(newGeometry.size());
  if (_landingFace) _landingFace->setSize(newGeometry.size());
}

void HalcyMenuSource::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  // Out of a window the source is inactive: the controller answers from its caches.
  if (change == ItemSceneChange && _host) _host->setActive(data.window != nullptr);
  if (change == ItemEnabledHasChanged) {
    // A source switched off closes its menu.
    if (!isEnabled() && _host) _host->close();
    configurePress();
  }
}

void HalcyMenuSource::setEntriesBuilder(const QJSValue& builder) {
  _entriesBuilder = builder;
  _cppBuilder = nullptr;
  entriesChanged();
  Q_EMIT entriesBuilderChanged();
}

void HalcyMenuSource::setEntriesBuilder(std::function<HalcyMenuEntries()> builder) {
  _cppBuilder = std::move(builder);
  _entriesBuilder = QJSValue();
  entriesChanged();
  Q_EMIT entriesBuilderChanged();
}

void HalcyMenuSource::entriesChanged() {
  if (!_host) return;
  const HalcyMenuMotionPort* motion = _host->motion();
  const bool inUse = motion && (motion->phase() != HalcyMenuPhase::idle || motion->openPending() ||
                                motion->pointerOnSource());
  // A menu not in use holds no entries; the next press reads them again.
  _host->updateEntries(inUse ? buildEntries() : std::make_shared<const HalcyMenuEntries>());
}

void HalcyMenuSource::setPresentationController(HalcyMenuPresentationController* controller) {
  if (controller == _presentation) return;
  if (_presentation) _presentation->detach(this);
  _presentation = controller;
  if (isComponentComplete()) {
    attachPresentation();
    // The new controller is presented until the menu that is out has landed.
    const std::shared_ptr<HalcyFlight> flight = _host ? _host->flight() : nullptr;
    if (_presentation && flight && !flight->isFinalized()) {
      HalcyPending done;
      flight->whenComplete([done] { done.complete(); });
      _presentation->presented(done);
    }
  }
  Q_EMIT presentationControllerChanged();
}

void HalcyMenuSource::attachPresentation() {
  if (!_presentation) return;
  _presentation->attach(this, [this] {
    if (isComponentComplete() && window() && isEnabled() && !opening()) openFromSemantics();
  });
}

void HalcyMenuSource::setLabel(const QString& label) {
  if (label == _label) return;
  _label = label;
  configurePress();
  Q_EMIT labelChanged();
}

void HalcyMenuSource::setDescription(const QString& description) {
  if (description == _description) return;
  _description = description;
  configurePress();
  Q_EMIT descriptionChanged();
}

void HalcyMenuSource::setFocusable(bool focusable) {
  if (focusable == _focusable) return;
  _focusable = focusable;
  configurePress();
  Q_EMIT focusableChanged();
}

void HalcyMenuSource::configurePress() {
  HalcyPress::Config config;
  config.target = this;
  config.enabled = isEnabled();
  config.focusable = _focusable;
  if (isEnabled()) config.onActivate = [this] { activate(); };
  config.showsFocusRing = true;
  config.focusSemantics = true;
  HalcyPressSemantics semantics;
  semantics.button = true;
  semantics.enabled = isEnabled();
  semantics.label = _label;
  semantics.description = _description;
  if (isEnabled()) semantics.onTap = [this] { openFromSemantics(); };
  config.semantics = semantics;
  _press->configure(std::move(config));
}

bool HalcyMenuSource::opening() const {
  return _host && _host->motion() && _host->motion()->phase() == HalcyMenuPhase::opening;
}

HalcyMenuEntryList HalcyMenuSource::buildEntries() {
  if (_cppBuilder) return std::make_shared<const HalcyMenuEntries>(_cppBuilder());
  if (!_entriesBuilder.isCallable()) return std::make_shared<const HalcyMenuEntries>();
  const QJSValue result = _entriesBuilder.call();
  return std::make_shared<const HalcyMenuEntries>(entriesFromJs(result));
}

HalcyMenuEntries HalcyMenuSource::entriesFromJs(const QJSValue& value) {
  HalcyMenuEntries entries;
  if (!value.isArray()) return entries;
  const int length = value.property(QStringLiteral("length")).toInt();
  for (int i = 0; i < length; ++i) {
    const QJSValue entry = value.property(static_cast<quint32>(i));
    if (!entry.isObject()) continue;
    const QJSValue children = entry.property(QStringLiteral("children"));
    if (children.isArray()) {
      entries.push_back(std::make_shared<HalcyMenuSection>(
          entriesFromJs(children), optionalText(entry.property(QStringLiteral("title")))));
      continue;
    }
    std::function<void()> onSelected;
    const QJSValue callback = entry.property(QStringLiteral("onSelected"));
    if (callback.isCallable()) {
      onSelected = [callback] {
        const QJSValue result = QJSValue(callback).call();
        // The menu reports what the application's callback threw.
        if (result.isError()) throw std::runtime_error(result.toString().toStdString());
      };
    }
    entries.push_back(std::make_shared<HalcyMenuItem>(
        entry.property(QStringLiteral("title")).toString(),
        optionalText(entry.property(QStringLiteral("subtitle"))),
        optionalText(entry.property(QStringLiteral("icon"))).value_or(QString()),
        HalcyMenuIconVisibility::automatic, flag(entry.property(QStringLiteral("enabled")), true),
        flag(entry.property(QStringLiteral("destructive")), false), false,
        stateOf(entry.property(QStringLiteral("state")).toString()), std::move(onSelected)));
  }
  return entries;
}

HalcyMenuMotionPort* HalcyMenuSource::prepare() {
  HalcyMenuController& controller = host();
  if (!opening()) controller.updateEntries(buildEntries());
  HalcyMenuMotionPort* motion = controller.motion();
  if (motion && motion->phase() != HalcyMenuPhase::idle) {
    // A press on a closing menu reopens it with a fresh session.
    if (motion->phase() == HalcyMenuPhase::closing) controller.beginReopenSession();
    return motion;
  }
  HalcyOverlay* overlay = halcyPresentationOverlayOf(this);
  if (!overlay) overlay = HalcyOverlay::ofWindow(window());
  if (!overlay) return motion;
  const QRectF sourceRect = _tag->mapRectToItem(overlay, QRectF(QPointF(), _tag->size()));
  const QMarginsF insets = halcyTargetPaddingOf(this, overlay->size(), overlay);

  const HalcyThemeContext theme = halcyThemeContextOf(this);
  _appearance = HalcyMenuAppearance::resolve(theme);
  HalcyMenuContent& content = controller.menuContent();
  content.setRtl(QQuickItemPrivate::get(this)->effectiveLayoutMirror);
  content.setTextStyle(HalcyTypography::resolve(_appearance->titleStyle, &theme));
  content.setTextScaler(1);
  content.beginSession();

  if (!_overlay || _overlay->item() != overlay) _overlay = std::make_shared<Overlay>(overlay);
  motion =
      controller.prepare(overlay->size(), sourceRect, _overlay, insets, HalcyMenuTuning::source());
  if (motion) motion->setOpensOnTap(true);
  return motion;
}

std::shared_ptr<HalcyFlight> HalcyMenuSource::launch() {
  const HalcyMenuHalcySpec& spec = HalcyMenuTuning::source().spec;
  std::weak_ptr<HalcyMenuController> weak = _host;
  HalcyShowOptions options;
  options.springs = FlightSprings::menu(spec.atSpeed(spec.open), spec.atSpeed(spec.close));
  options.onDismiss = [weak] {
    if (const auto controller = weak.lock()) controller->close();
  };
  options.overlay = _overlay ? _overlay->item() : nullptr;
  options.scrimOpacity = 0;
  if (!_label.isEmpty()) options.label = _label;
  options.target.rect = [weak](QSizeF, QMarginsF) {
    const auto controller = weak.lock();
    const HalcyMenuMotionPort* motion = controller ? controller->motion() : nullptr;
    return motion ? motion->frameAt(motion->now()) : QRectF();
  };
  HalcyFlightBuilder builder = [weak](HalcyFlightHandle* flight, QQuickItem* parent) {
    const auto controller = weak.lock();
    const HalcyMenuViews& views = HalcyMenuViews::current();
    if (controller && views.layer) return views.layer(*controller, flight, parent);
    return new QQuickItem(parent);
  };
  HalcyFlightHandle* handle = showHalcy(_tag, std::move(builder), tagId(), std::move(options));
  return handle && handle->flight() ? handle->flight()->shared_from_this() : nullptr;
}

void HalcyMenuSource::openFromSemantics() {
  prepare();
  host().open();
}

void HalcyMenuSource::activate() {
  if (!opening()) openFromSemantics();
}

HalcyMenuPointerEvent HalcyMenuSource::menuEvent(const HalcyPointerEvent& event) const {
  return {menuPhase(event.phase), event.pointer, event.toScene.map(event.position),
          Qt::MouseButtons(event.buttons), event.timestamp};
}

void HalcyMenuSource::pressDown(const HalcyPointerEvent& event, HalcyMicros) {
  if (!isEnabled() || event.buttons != Qt::LeftButton || host().trackedPointer()) return;
  // The open menu handles touches itself.
  if (opening()) return;
  prepare();
  host().menuPointerDown(menuEvent(event));
}

void HalcyMenuSource::pressMove(const HalcyPointerEvent& event) {
  host().menuPointerMove(menuEvent(event));
}

void HalcyMenuSource::pressUp(const HalcyPointerEvent& event) {
  host().menuPointerUp(menuEvent(event));
}

void HalcyMenuSource::pressCancel(const HalcyPointerEvent& event) {
  host().menuPointerCancel(menuEvent(event));
}

void HalcyMenuSource::pressLost(const HalcyPointerEvent& event) {
  host().menuPointerCancel(menuEvent(event));
}

void HalcyMenuSource::advanceMotion(double now) {
  host().advance(now, _clock->framePeriod());
}

bool HalcyMenuSource::motionSettled() {
  HalcyMenuMotionPort* motion = host().motion();
  return !motion || motion->isSettled();
}

bool HalcyMenuSource::motionGlowOnly() {
  HalcyMenuMotionPort* motion = host().motion();
  return motion && motion->isGlowOnly();
}

void HalcyMenuSource::settleMotion() {
  if (HalcyMenuMotionPort* motion = host().motion()) motion->settle();
}

std::optional<double> HalcyMenuSource::motionWakeTime() {
  return host().wakeTime();
}

void HalcyMenuSource::syncFrame() {
  HalcyMenuController& controller = host();
  HalcyMenuMotionPort* motion = controller.motion();
  const bool landing = controller.isLanding();
  const bool expanded = motion && motion->phase() == HalcyMenuPhase::opening;
  if (expanded != _expanded) {
    _expanded = expanded;
    Q_EMIT expandedChanged();
  }
  const bool still =
      !motion || (motion->phase() == HalcyMenuPhase::idle && !landing && motion->isSettled());
  _press->setScale(landing || still || !motion ? 1.0 : motion->pressScale());
  setLanding(landing);
}

void HalcyMenuSource::setLanding(bool landing) {
  if (landing == _landing) return;
  _landing = landing;
  QQuickItem* face = _tag->contentItem();
  const HalcyMenuViews& views = HalcyMenuViews::current();
  if (landing && views.landingFace && _host) {
    _landingFace = views.landingFace(*_host, _tag);
    if (_landingFace) {
      _landingFace->setSize(_tag->size());
      // Invisible, yet keeping its layout.
      if (face) face->setOpacity(0);
    }
  } else if (!landing) {
    if (_landingFace) _landingFace->deleteLater();
    _landingFace = nullptr;
    if (face) face->setOpacity(1);
  }
  Q_EMIT landingChanged();
}

}  // namespace halcy
