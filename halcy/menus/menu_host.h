#pragma once

#include "halcy/flights/flight.h"
#include "halcy/glass/glass_painter.h"
#include "halcy/live/listenable.h"
#include "halcy/menus/menu_appearance.h"
#include "halcy/menus/menu_content.h"
#include "halcy/menus/menu_motion_port.h"

#include <QPointF>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace halcy {

class HalcyMenuController;
struct HalcyMenuRowsBuild;

enum class HalcyMenuPointerPhase { down, move, up, cancel };

// A pointer event as the menu sees it: global position, buttons held, and the event's time
// stamp on its own base (the host's stamp maps it onto the motion clock).
struct HalcyMenuPointerEvent {
  HalcyMenuPointerPhase phase = HalcyMenuPointerPhase::down;
  int pointer = 0;
  QPointF globalPosition;
  Qt::MouseButtons buttons;
  qint64 timestamp = 0;
};

// The overlay a menu was prepared against.
class HalcyMenuOverlay {
 public:
  virtual ~HalcyMenuOverlay() = default;
  virtual bool isMounted() const = 0;
  // A global position in the overlay's coordinates.
  virtual QPointF fromGlobal(QPointF global) const = 0;
  // An offstage entry that builds the first rows (prebuildRequest) before the menu opens.
  virtual void insertPrebuild(HalcyMenuController& controller) = 0;
  virtual void removePrebuild() = 0;
};

// The application-wide pointer route: while installed, the handler sees every pointer event.
class HalcyMenuRouter {
 public:
  virtual ~HalcyMenuRouter() = default;
  virtual void install(std::function<void(const HalcyMenuPointerEvent&)> handler) = 0;
  virtual void remove() = 0;
};

// What the controller asks of its host. The first eight are always given; the rest may be
// left empty.
struct HalcyMenuHost {
  std::function<double()> now;
  // What the button blob shows while the menu is out.
  std::function<QVariant()> glyph;
  // Whether the host's context is still mounted.
  std::function<bool()> context;
  std::function<std::optional<QString>()> label;
  std::function<double(const HalcyMenuPointerEvent&)> stamp;
  std::function<std::shared_ptr<const HalcyMenuAppearance>()> appearance;
  QVariant tag;
  std::function<void()> wake;

  std::function<bool()> fadesSurface;
  std::function<QVariant()> glyphKey;
  // Launches the flight that carries the menu layer; the source's own launch or a context
  // menu's.
  std::function<std::shared_ptr<HalcyFlight>()> launch;
  std::function<void()> onClose;
  std::function<void(const std::shared_ptr<HalcyFlight>&)> onOpen;
  std::function<void()> onTap;
  // The glass painter above the host's context, when any.
  std::function<std::optional<GlassBuiltInPainter>()> glass;
  std::function<void()> selectionHaptic;
  HalcyMenuRouter* router = nullptr;
  // None: the registered factory.
  HalcyMenuMotionFactory motionFactory;
  // Seconds of the frame stamps that drive a menu whose host has gone; none: a steady clock.
  std::function<double()> rawFrameClock;
};

// Drives one menu for its host: owns the content and the motion, feeds the motion with the
// host's clock and pointer events, launches and closes the flight, delivers the motion's events
// (the chosen item's callback runs here) and tells the menu layer when to repaint. When the host
// goes while the menu is out, it keeps the menu running on the flight's own frames until the
// flight has landed; so it is shared, and keeps itself alive for that while.
class HalcyMenuController : public std::enable_shared_from_this<HalcyMenuController> {
 public:
  using Command = std::function<void(HalcyMenuMotionPort& motion, double t)>;
  // Rows to prebuild and the layout they come from (none while nothing is prebuilt).
  using PrebuildRequest = std::pair<int, HalcyMenuLayoutPtr>;

  static std::shared_ptr<HalcyMenuController> create(HalcyMenuHost host);
  ~HalcyMenuController();
  HalcyMenuController(const HalcyMenuController&) = delete;
  HalcyMenuController& operator=(const HalcyMenuController&) = delete;

  // Reads.
  double menuClock() const;
  std::shared_ptr<const HalcyMenuAppearance> menuStyle();
  QVariant menuGlyph();
  QVariant menuGlyphKey();
  bool menuSourceFadesSurface();
  std::optional<GlassBuiltInPainter> menuGlass();
  bool isLanding() const;
  std::optional<double> wakeTime();

  HalcyMenuContent& menuContent() { return _content; }
  HalcyMenuMotionPort* motion() const { return _motion.get(); }
  const std::shared_ptr<HalcyFlight>& flight() const { return _flight; }
  std::optional<int> trackedPointer() const { return _pointer; }
  bool isRouted() const { return _routed; }
  bool isDetached() const { return _detached; }
  bool isRepaintDisposed() const { return _repaintDisposed; }
  int prebuild() const { return _prebuild; }
  HalcyCounter& motionTicks() { return _motionTicks; }
  HalcyCounter& glowTicks() { return _glowTicks; }
  HalcyValueNotifier<PrebuildRequest>& prebuildRequest() { return _prebuildRequest; }
  HalcyValueNotifier<double>& contentBlur() { return _contentBlur; }
  // The rows the menu layer draws, begun offstage by the prebuilt rows before the menu opens
  // and taken by the layer when it opens. Made and read by the layer's views.
  std::shared_ptr<HalcyMenuRowsBuild>& rowsKey() { return _rowsKey; }

  // Commands. Those of the host do nothing once it has gone; menuCommand, updateEntries and
  // beginReopenSession act regardless.
  HalcyMenuMotionPort* prepare(QSizeF overlaySize, QRectF sourceRect,
                               std::shared_ptr<HalcyMenuOverlay> overlay, QMarginsF insets,
                               const HalcyMenuTuning& tuning);
  void updateEntries(HalcyMenuEntryList entries);
  void beginReopenSession();
  void open();
  void close();
  void holdOpen(int pointer, QPointF globalPosition);
  void menuPointerDown(const HalcyMenuPointerEvent& event);
  void menuPointerMove(const HalcyMenuPointerEvent& event);
  void menuPointerUp(const HalcyMenuPointerEvent& event);
  void menuPointerCancel(const HalcyMenuPointerEvent& event);
  void menuCommand(const Command& command, std::optional<double> at = std::nullopt);
  void menuWake();
  // The host clock's tick.
  void advance(double now, std::optional<double> framePeriod = std::nullopt);
  // Between the host's deactivation and reactivation the host's callbacks are not called.
  void setActive(bool active) { _active = active; }
  // The host is going away.
  void dispose();

 private:
  explicit HalcyMenuController(HalcyMenuHost host);

  bool attached() const { return !_detached; }
  bool live() const { return attached() && _active; }
  QPointF toOverlay(QPointF global) const;
  void reach(HalcyMenuMotionPort& motion, double t);
  void deliver(HalcyMenuMotionPort& motion);
  void receive(HalcyMenuMotionPort& motion, const HalcyMenuEventPtr& event);
  void contentChanged(bool animate);
  void launchFlight();
  void closeFlight();
  void flightEnded(const std::shared_ptr<HalcyFlight>& flight);
  void route();
  void unroute();
  void earlyEvent(const HalcyMenuPointerEvent& event);
  void syncPrebuild();
  void disposeRepaint();
  double rawFrameSeconds() const;
  void closeMotionAt(double t);

  HalcyMenuHost _host;
  HalcyMenuContent _content;
  std::unique_ptr<HalcyMenuMotionPort> _motion;
  std::shared_ptr<HalcyFlight> _flight;
  std::shared_ptr<HalcyMenuOverlay> _overlay;
  std::optional<int> _pointer;
  std::optional<int> _earlyPointer;
  bool _routed = false;
  bool _delivering = false;
  bool _detached = false;
  bool _repaintDisposed = false;
  bool _active = true;
  double _ownClock = 0;
  double _lastStamp = 0;
  HalcyListenerId _detachedTicks = 0;
  std::shared_ptr<HalcyFlight> _detachedFlight;
  // Keeps the controller alive after its host has gone, until the last flight has ended.
  std::shared_ptr<HalcyMenuController> _self;

  std::shared_ptr<const HalcyMenuAppearance> _appearanceCache;
  std::optional<QVariant> _glyphCache;
  // A glyph that is an item is kept guarded: its source, and the item, may go while the menu
  // still closes.
  QPointer<QObject> _glyphItem;
  QVariant _glyphKeyCache;
  std::optional<GlassBuiltInPainter> _glassCache;
  bool _fadesCache = false;

  int _prebuild = 0;
  bool _prebuildShown = false;
  HalcyCounter _motionTicks;
  HalcyCounter _glowTicks;
  HalcyValueNotifier<PrebuildRequest> _prebuildRequest{PrebuildRequest{0, nullptr}};
  HalcyValueNotifier<double> _contentBlur{0};
  std::shared_ptr<HalcyMenuRowsBuild> _rowsKey;

  // Motions are told apart by serial: a new one may take a dropped one's address.
  std::uint64_t _motionSerial = 0;
  std::uint64_t _lastMotionSerial = 0;
  std::uint64_t _lastRevision = 0;
  bool _hasLastRevision = false;
  bool _lastStill = false;
  bool _lastGlowing = false;
};

}  // namespace halcy
