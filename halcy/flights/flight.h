#pragma once

#include "halcy/errors/halcy_error.h"
#include "halcy/flights/controller.h"
#include "halcy/flights/scope_registry.h"
#include "halcy/flights/scrim.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace halcy {

class HalcyFlight;

enum class HalcyFlightEvent {
  launched,  // staged, or reopened
  settled,   // came to rest fully open
  closing,
  latched,  // the surface was handed back to its source
  landed,   // ended normally
  aborted,  // ended early
};
const char* halcyFlightEventName(HalcyFlightEvent event);

// The overlay that hosts a flight's entry.
class HalcyFlightOverlay {
 public:
  virtual ~HalcyFlightOverlay() = default;
  // False once the overlay itself is gone.
  virtual bool isMounted() const = 0;
  virtual void insertEntry(HalcyFlight& flight) = 0;
  virtual void removeEntry() = 0;
  virtual void rebuildEntry() = 0;
  // The tag's rectangle in the overlay's coordinates, when it can be taken.
  virtual std::optional<QRectF> captureRect(HalcyTagHandle& tag) = 0;
};

// The themes carried from the source into the overlay.
class HalcyFlightThemes {
 public:
  virtual ~HalcyFlightThemes() = default;
  // Registers the source as a dependent of the themes between it and the overlay.
  virtual void dependOnSource() = 0;
  virtual void refreshFromSource() = 0;
};

using HalcyBackEntryId = std::uint64_t;

// The page route a flight adds its Back entry to. Removing an entry calls its onRemoved,
// whether Back removed it or its owner did.
class HalcyBackRoute {
 public:
  virtual ~HalcyBackRoute() = default;
  virtual bool isActive() const = 0;
  virtual HalcyBackEntryId addEntry(std::function<void()> onRemoved) = 0;
  virtual void removeEntry(HalcyBackEntryId entry) = 0;
};
using HalcyBackRoutePtr = std::shared_ptr<HalcyBackRoute>;

// Microtasks run after the current call returns; post-frame tasks after the next frame, which
// postFrame asks for.
struct HalcyFlightSchedule {
  std::function<void(std::function<void()>)> microtask;
  std::function<void(std::function<void()>)> postFrame;
};

// The owner's landing rectangle: (overlay size, target padding) → rectangle.
struct HalcyTargetSpec {
  std::function<QRectF(QSizeF, QMarginsF)> rect;
};

struct HalcyFlightOptions {
  FlightSprings springs = FlightSprings::contextMenu();
  std::function<void()> onDismiss = {};
  std::optional<QString> label = {};
  double scrimOpacity = 0;
  std::optional<HalcyScrimMotion> scrimMotion = {};
  HalcyTargetSpec target = {};
  bool disableAnimations = false;
};

struct HalcyFlightLaunch {
  QVariant tagId;
  HalcyFlightOptions options;
  // The launching context's page route, or none.
  HalcyBackRoutePtr route;
  // Called only when a new flight is made; may throw when there is no overlay.
  std::function<std::unique_ptr<HalcyFlightOverlay>(HalcyTagHandle&)> makeOverlay;
  std::function<std::unique_ptr<HalcyFlightThemes>(HalcyTagHandle&)> makeThemes;
};

// A surface lifted out of its page into an overlay and landed back: the state machine over
// its controller, scrim channel, overlay entry, Back entry and event batches.
class HalcyFlight final : public HalcyScopeFlight,
                          public std::enable_shared_from_this<HalcyFlight> {
 public:
  using EventListener = std::function<void(HalcyFlightEvent)>;

  // Reuses the live flight of the tag id, or makes one and lets the scope adopt it; then
  // opens it and adds its Back entry. Throws when the tag id has no mounted tag.
  static std::shared_ptr<HalcyFlight> launch(HalcyScopeRegistry& scope,
                                             HalcyTickerProvider& tickers,
                                             HalcyFlightSchedule schedule,
                                             HalcyFlightLaunch request);

  HalcyFlight(HalcyScopeRegistry& scope, HalcyTickerProvider& tickers, HalcyFlightSchedule schedule,
              HalcyTagHandle& tag, std::unique_ptr<HalcyFlightOverlay> overlay,
              std::unique_ptr<HalcyFlightThemes> themes, HalcyFlightOptions options);
  ~HalcyFlight() override;

  void open();
  void close();
  void abort() override;
  // The scrim's tap, Escape, the dismiss action and Back all come here.
  void requestDismiss();
  void addHistoryEntry(const HalcyBackRoutePtr& route);

  bool isFinalized() const { return _finalized; }
  bool isLanding() const { return !_finalized && _controller.handedOff(); }
  bool isAirborne() const { return !_finalized && !_controller.handedOff(); }
  bool isOpenOrOpening() const { return !_finalized && _controller.target() == 1; }
  bool hasOverlayEntry() const { return _hasEntry; }
  bool hasBackEntry() const { return _backEntry.has_value(); }

  // Throws HalcyError (after aborting) when the overlay is gone.
  void refreshSourceRect();
  QRectF sourceRect() const { return _sourceRect; }
  bool isSourceLost() const { return _sourceLost; }
  // The tag is going away: from now on it counts as unmounted.
  void detachTag() override;
  // Aborts and reports when the overlay is gone (its entry may have gone with it unnoticed).
  void checkOverlay();

  double dissolveOpacity() const;
  double scrimOpacity() const;
  // The controller has handed off while the scrim still fades: show the scrim alone.
  bool isScrimOnly() const;

  void markNeedsBuild();
  void markContentNeedsBuild();
  HalcyCounter& contentRevision() { return _contentRevision; }
  // Ticks with the controller and, when there is one, the scrim channel.
  HalcyListenable& frameTicks();

  HalcyController& controller() { return _controller; }
  HalcyScrimChannel* scrimChannel() { return _scrim.get(); }
  HalcyFlightThemes* themes() const { return _themes.get(); }
  HalcyFlightOverlay& overlay() const { return *_overlay; }
  const std::optional<HalcyScrimMotion>& scrimMotion() const { return _options.scrimMotion; }
  const std::optional<QString>& label() const { return _options.label; }
  const HalcyTargetSpec& target() const { return _options.target; }

  // Events arrive in batches after the call that caused them; landed or aborted is the last,
  // and onDone follows it.
  HalcyListenerId listen(EventListener onEvent, std::function<void()> onDone = {});
  void unlisten(HalcyListenerId id);
  bool areEventsClosed() const { return _eventsClosed; }
  // Completes once, when the flight lands or is aborted; a late callback runs at once.
  void whenComplete(std::function<void()> callback);
  bool isComplete() const { return _complete; }

  // HalcyScopeFlight
  QVariant tagId() const override { return _tagId; }
  void setTagId(QVariant id) override { _tagId = std::move(id); }
  HalcyTagHandle* tag() const override { return _tag; }
  void sourceDependenciesChanged() override;

 protected:
  void releaseResources() override;

 private:
  struct Listener {
    HalcyListenerId id;
    EventListener onEvent;
    std::function<void()> onDone;
  };

  bool tagMounted() const { return _tag && _tag->isMounted(); }
  void onHandoff();
  void onTick();
  void onScrimTick();
  void followTargetWithScrim();
  void end(HalcyFlightEvent event);
  void abortForLostOverlay();
  void removeOverlayEntry();
  void insertHistoryEntry();
  void restoreHistoryEntry();
  void removeHistoryEntry();
  void onBackRemoved();
  void loseSource();
  void beginDissolve();
  void queueEvent(HalcyFlightEvent event);
  void flush();
  void finishEvents();
  void closeEvents();
  void complete();
  void refreshThemes();
  HalcyError overlayError() const;
  void restoreHistoryEntryIfOpen();
  // A callback that calls the method only while this flight still exists.
  std::function<void()> whileAlive(void (HalcyFlight::*method)());

  HalcyScopeRegistry& _scope;
  HalcyFlightSchedule _schedule;
  HalcyTagHandle* _tag;
  QVariant _tagId;
  std::unique_ptr<HalcyFlightOverlay> _overlay;
  std::unique_ptr<HalcyFlightThemes> _themes;
  HalcyFlightOptions _options;
  HalcyController _controller;
  std::unique_ptr<HalcyScrimChannel> _scrim;
  HalcyCounter _contentRevision;
  // Declared after what it listens to, so it goes first.
  std::unique_ptr<HalcyMergedListenable> _frameTicks;
  HalcyListenerId _tickListener = 0;

  bool _hasEntry = false;
  QRectF _sourceRect;
  bool _finalized = false;
  bool _settledEmitted = false;
  bool _sourceLost = false;
  std::optional<double> _dissolveStart;
  HalcyBackRoutePtr _route;
  std::optional<HalcyBackEntryId> _backEntry;
  bool _removingBackEntry = false;
  bool _refreshScheduled = false;

  std::vector<HalcyFlightEvent> _pending;
  bool _flushScheduled = false;
  bool _eventsFinished = false;
  bool _eventsClosed = false;
  std::vector<Listener> _listeners;
  HalcyListenerId _nextListener = 1;
  bool _complete = false;
  std::vector<std::function<void()>> _completion;
};

}  // namespace halcy
