/*
 * Launches flights for C++ and QML callers and wraps each in a QObject handle. launch gathers the
 * scope, scheduling, overlay and theme factories into one request, hands it to HalcyFlight::launch
 * and returns the flight's handle. Handles are direct children of the scope and are looked up
 * before one is made, so the content builder and the caller get the same object. The QML entry
 * point turns its options and component into that same call, and a HalcyError into a QML error.
 */
#include "halcy/flights/show.h"

#include "halcy/errors/halcy_error.h"
#include "halcy/flights/back_route.h"
#include "halcy/flights/presentation.h"
#include "halcy/flights/scope.h"
#include "halcy/flights/themes.h"
#include "halcy/live/frame_scheduler.h"
#include "halcy/theme/theme_scope.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace halcy {

namespace {

using PostFrame = std::function<void(std::function<void()>)>;

// The flight's entry in a HalcyOverlay: a shuttle made on staging and dismantled on removal.
class ShuttleOverlay final : public HalcyFlightOverlay {
 public:
  ShuttleOverlay(HalcyOverlay* overlay, PostFrame postFrame,
                 std::function<HalcyShuttle::ContentBuilder(HalcyFlight&)> builderFor)
      : _overlay(overlay), _postFrame(std::move(postFrame)), _builderFor(std::move(builderFor)) {}
  ~ShuttleOverlay() override { removeEntry(); }

  bool isMounted() const override { return _overlay && _overlay->window(); }

  void insertEntry(HalcyFlight& flight) override {
    // Staging again dismantles the previous shuttle first, so this overlay tracks one at a time.
    removeEntry();
    if (!_overlay) return;
    // shared_from_this requires the flight to be owned by a shared_ptr already.
    _shuttle = new HalcyShuttle(flight.shared_from_this(), _builderFor(flight), _postFrame,
                                _overlay->window());
    _overlay->insertEntry(_shuttle);
  }

  void removeEntry() override {
    HalcyShuttle* shuttle = _shuttle.data();
    // Cleared before the teardown, so a nested removeEntry, or the one in the destructor, finds
    // nothing left to do.
    _shuttle = nullptr;
    if (!shuttle) return;
    // The overlay may be gone before the shuttle; the shuttle is dismantled either way.
    if (_overlay) _overlay->removeEntry(shuttle);
    shuttle->dismantle();
  }

  void rebuildEntry() override {
    if (_shuttle) _shuttle->rebuildContent();
  }

  std::optional<QRectF> captureRect(HalcyTagHandle& tag) override {
    // Only a HalcyTag can be measured against the overlay; another kind of handle yields no rect.
    auto* item = dynamic_cast<HalcyTag*>(&tag);
    if (!item || !_overlay) return std::nullopt;
    return item->tryCaptureRect(_overlay);
  }

  HalcyShuttle* shuttle() const { return _shuttle; }

 private:
  // Guarded pointers, because the overlay and the shuttle can be destroyed independently of this
  // object.
  QPointer<HalcyOverlay> _overlay;
  PostFrame _postFrame;
  std::function<HalcyShuttle::ContentBuilder(HalcyFlight&)> _builderFor;
  QPointer<HalcyShuttle> _shuttle;
};

// Either returns an overlay or throws, so the caller needs no null check.
HalcyOverlay* overlayFor(QQuickItem* context, HalcyOverlay* given) {
  if (given) return given;
  if (HalcyOverlay* overlay = halcyPresentationOverlayOf(context)) return overlay;
  if (HalcyOverlay* overlay = HalcyOverlay::ofWindow(context->window())) return overlay;
  throw HalcyError(QStringLiteral("HalcyFlight.launch: no overlay to present the flight in."),
                   QStringLiteral("The launching item is not in a window."),
                   QStringLiteral("Launch flights from items that are shown."));
}

}  // namespace

HalcyFlightHandle* HalcyFlightHandle::launch(QQuickItem* context, HalcyFlightBuilder builder,
                                             const QVariant& tagId, HalcyShowOptions options) {
  HalcyScope* scope = HalcyScope::of(context);
  // Compare-only guard: the scope may be going when a late callback runs.
  QPointer<QObject> scopeGuard(scope);
  PostFrame postFrame = [scope, scopeGuard](std::function<void()> callback) {
    // Once the scope is gone the callback is dropped, not run late.
    if (scopeGuard) scope->postFrame(std::move(callback));
  };
  HalcyFlightSchedule schedule{[](std::function<void()> task) {
                                 HalcyFrameScheduler::instance().queueMicrotask(std::move(task));
                               },
                               postFrame};

  HalcyFlightLaunch request;
  request.tagId = tagId;
  request.options.springs = options.springs;
  request.options.onDismiss = std::move(options.onDismiss);
  request.options.label = std::move(options.label);
  request.options.scrimOpacity = options.scrimOpacity;
  request.options.scrimMotion = options.scrimMotion;
  request.options.target = std::move(options.target);
  // Read from the launching item once, at launch.
  request.options.disableAnimations = halcyThemeContextOf(context).disableAnimations;
  request.route = halcyBackRouteOf(context);
  // Filled by makeOverlay and read by makeThemes, so the overlay has to be made first. Both
  // lambdas capture locals by reference and must not be called after launch returns.
  QPointer<HalcyOverlay> chosen;
  request.makeOverlay = [&](HalcyTagHandle&) -> std::unique_ptr<HalcyFlightOverlay> {
    chosen = overlayFor(context, options.overlay);
    // Captures by value, unlike the lambda around it, because the shuttle can build content long
    // after launch has returned.
    auto builderFor = [scope, builder](HalcyFlight& flight) -> HalcyShuttle::ContentBuilder {
      // Content may be built before launch reaches its return statement, so the handle is made
      // here if needed and found again there.
      QPointer<HalcyFlightHandle> handle = HalcyFlightHandle::of(scope, flight);
      return [builder, handle](QQuickItem* parent) -> QQuickItem* {
        // Without a builder, or once the handle has been deleted, the flight gets no content.
        return builder && handle ? builder(handle, parent) : nullptr;
      };
    };
    return std::make_unique<ShuttleOverlay>(chosen, postFrame, builderFor);
  };
  request.makeThemes = [&](HalcyTagHandle& tag) -> std::unique_ptr<HalcyFlightThemes> {
    auto* source = dynamic_cast<HalcyTag*>(&tag);
    if (!source) return nullptr;
    return std::make_unique<HalcyThemeCarrier>(source, chosen);
  };

  std::shared_ptr<HalcyFlight> flight =
      HalcyFlight::launch(scope->registry(), *scope, std::move(schedule), std::move(request));
  // A flight without themes, or with another kind, fails the cast and needs no callback.
  if (auto* carrier = dynamic_cast<HalcyThemeCarrier*>(flight->themes())) {
    // The carrier belongs to the flight, so a strong reference in its callback would be a cycle
    // that keeps both alive.
    std::weak_ptr<HalcyFlight> weak = flight;
    carrier->setOnSourceChanged([weak] {
      if (std::shared_ptr<HalcyFlight> live = weak.lock()) live->sourceDependenciesChanged();
    });
  }
  return of(scope, *flight);
}

HalcyFlightHandle* showHalcy(QQuickItem* context, HalcyFlightBuilder builder, const QVariant& tagId,
                             HalcyShowOptions options) {
  return HalcyFlightHandle::launch(context, std::move(builder), tagId, std::move(options));
}

HalcyFlightHandle* HalcyFlightHandle::of(HalcyScope* scope, HalcyFlight& flight) {
  for (HalcyFlightHandle* handle :
       scope->findChildren<HalcyFlightHandle*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (handle->_flight.get() == &flight) return handle;
  }
  // The scope becomes the parent, so a handle that has not deleted itself goes with its scope.
  return new HalcyFlightHandle(flight.shared_from_this(), scope);
}

HalcyFlightHandle::HalcyFlightHandle(std::shared_ptr<HalcyFlight> flight, QObject* parent)
    : QObject(parent), _flight(std::move(flight)) {
  _eventListener = _flight->listen([this](HalcyFlightEvent event) { deliver(event); },
                                   [this] {
                                     Q_EMIT finished();
                                     // Deferred, so receivers of finished can still use the handle
                                     // while the signal is being delivered.
                                     deleteLater();
                                   });
  _frameListener = _flight->frameTicks().addListener([this] { Q_EMIT frame(); });
  // The completion callback is not withdrawn by the destructor, so it has to check that the handle
  // still exists.
  QPointer<HalcyFlightHandle> self(this);
  _flight->whenComplete([self] {
    if (!self || self->_frameListener == 0) return;
    self->_flight->frameTicks().removeListener(self->_frameListener);
    // Zero means no listener, which keeps the destructor from removing it a second time.
    self->_frameListener = 0;
  });
}

HalcyFlightHandle::~HalcyFlightHandle() {
  // Both listeners capture this, and the flight can outlive the handle through other owners, so
  // they must be withdrawn here.
  _flight->unlisten(_eventListener);
  if (_frameListener != 0) _flight->frameTicks().removeListener(_frameListener);
}

double HalcyFlightHandle::progress() const {
  return _flight->controller().progress();
}

HalcyShuttle* HalcyFlightHandle::shuttle() const {
  // Outside the time it has an entry there is no shuttle to report, so the overlay is not
  // consulted.
  if (!_flight->hasOverlayEntry()) return nullptr;
  auto* overlay = dynamic_cast<ShuttleOverlay*>(&_flight->overlay());
  return overlay ? overlay->shuttle() : nullptr;
}

void HalcyFlightHandle::deliver(HalcyFlightEvent event) {
  switch (event) {
    case HalcyFlightEvent::launched:
      Q_EMIT launched();
      break;
    case HalcyFlightEvent::settled:
      Q_EMIT settled();
      break;
    case HalcyFlightEvent::closing:
      Q_EMIT closing();
      break;
    case HalcyFlightEvent::latched:
      Q_EMIT latched();
      break;
    case HalcyFlightEvent::landed:
      Q_EMIT landed();
      break;
    case HalcyFlightEvent::aborted:
      Q_EMIT aborted();
      break;
  }
  // The parameter hides the signal of the same name, hence this->. The event's own signal is
  // emitted first, then this general one.
  Q_EMIT this->event(QString::fromLatin1(halcyFlightEventName(event)));
}

void HalcyFlightHandle::open() {
  _flight->open();
}
void HalcyFlightHandle::close() {
  _flight->close();
}
void HalcyFlightHandle::abort() {
  _flight->abort();
}
void HalcyFlightHandle::requestDismiss() {
  _flight->requestDismiss();
}
void HalcyFlightHandle::markContentNeedsBuild() {
  _flight->markContentNeedsBuild();
}

HalcyQml::HalcyQml(QObject* parent) : QObject(parent) {}

HalcyFlightHandle* HalcyQml::show(QQuickItem* context, QQmlComponent* content,
                                  const QVariant& tagId, const QVariantMap& options) {
  HalcyShowOptions show;
  // Other names, "contextMenu" included, leave the default springs in place.
  const QString springs = options.value(QStringLiteral("springs")).toString();
  if (springs == QLatin1String("instant")) show.springs = FlightSprings::instant();
  if (springs == QLatin1String("contextMenuDim")) show.springs = FlightSprings::contextMenuDim();
  if (options.value(QStringLiteral("scrimMotion")).toString() == QLatin1String("contextMenu")) {
    show.scrimMotion = HalcyScrimMotion::contextMenu();
  }
  // A value that cannot be read as a number becomes 0.
  show.scrimOpacity = options.value(QStringLiteral("scrimOpacity"), 0.0).toDouble();
  // Tested by presence, so an empty label is still passed on as a label.
  if (options.contains(QStringLiteral("label"))) {
    show.label = options.value(QStringLiteral("label")).toString();
  }
  // An object that is not a HalcyOverlay casts to null, and the overlay is then chosen from the
  // context.
  show.overlay =
      qobject_cast<HalcyOverlay*>(options.value(QStringLiteral("overlay")).value<QObject*>());
  const QJSValue onDismiss = options.value(QStringLiteral("onDismiss")).value<QJSValue>();
  if (onDismiss.isCallable()) {
    show.onDismiss = [onDismiss]() mutable { onDismiss.call(); };
  }
  // The builder may run again on a content rebuild, when the component or the launching item may
  // already be gone.
  QPointer<QQmlComponent> component(content);
  QPointer<QQuickItem> launcher(context);
  HalcyFlightBuilder builder = [component, launcher](HalcyFlightHandle* flight,
                                                     QQuickItem* parent) -> QQuickItem* {
    if (!component) return nullptr;
    QQmlContext* creation = component->creationContext();
    // A component without a creation context borrows the launching item's, so its bindings resolve
    // names from there.
    if (!creation && launcher) creation = qmlContext(launcher);
    // The flight is passed as an initial property, so it is set before the component completes, as
    // a required property needs.
    QObject* made = component->createWithInitialProperties(
        {{QStringLiteral("flight"), QVariant::fromValue(flight)}}, creation);
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
      // Covers both a failed creation, where made is null and delete does nothing, and a root
      // object that is not an item.
      delete made;
      return nullptr;
    }
    // Keeps the QML garbage collector from taking the item. Its QObject parent then decides its
    // lifetime, and its parent item where it is drawn.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(parent);
    item->setParentItem(parent);
    return item;
  };
  // A HalcyError must not travel up through the QML engine's call. The QML caller sees a script
  // exception instead; without an engine the error is reported, and either way the result is null.
  try {
    return HalcyFlightHandle::launch(context, std::move(builder), tagId, std::move(show));
  } catch (const HalcyError& error) {
    if (QQmlEngine* engine = qmlEngine(this)) {
      engine->throwError(error.text());
    } else {
      halcyReportError(error, QStringLiteral("while launching a HalcyFlight from QML"));
    }
    return nullptr;
  }
}

}  // namespace halcy
