#pragma once

#include "halcy/context_menu/menu_fusion.h"
#include "halcy/glass/glass_glow.h"
#include "halcy/menus/menu_motion_port.h"
#include "halcy/menus/menu_tuning.h"
#include "halcy/motion/channel.h"
#include "halcy/motion/flex_interaction.h"
#include "halcy/motion/spring_state.h"
#include "halcy/motion/timeline.h"
#include "halcy/theme/theme.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace halcy {

// The progress of a menu's flight: 0 at the source, 1 fully open; springs may overshoot.
class HalcyMenuProgress {
 public:
  virtual ~HalcyMenuProgress() = default;
  virtual void open(double t) = 0;
  virtual void close(double t) = 0;
  virtual double valueAt(double t) const = 0;
  virtual bool restsWithin(double t, double eps) const = 0;
};

// The flight's spring, with the controller's launch and close callbacks run after it turns.
class HalcyMenuFlightProgress : public HalcyMenuProgress {
 public:
  HalcyMenuFlightProgress(const HalcyMenuTuning& tuning, std::function<void()> launch = {},
                          std::function<void()> closeFlight = {});
  void open(double t) override;
  void close(double t) override;
  double valueAt(double t) const override { return _spring.value(t); }
  bool restsWithin(double t, double eps) const override { return _spring.reach(t) < eps; }

 private:
  const HalcyMenuTuning* _tuning;
  std::function<void()> _launch;
  std::function<void()> _closeFlight;
  HalcySpringState _spring;
};

// One card of an open menu; only the root card exists.
struct HalcyMenuCard {
  HalcyMenuLayoutPtr layout;
  QRectF rect;
  double rowsOpacity = 1;
};

// The placement of a menu against its source, or against a lifted preview.
struct HalcyMenuPlacement {
  bool downward = true;
  QRectF rect;
  QPointF shift;
  bool operator==(const HalcyMenuPlacement&) const = default;
};

// The pure, clock-driven model of one menu: phases, springs, kicks, scheduled steps, pointer
// and highlight. It never reads a clock; every input carries the owner's time in seconds and
// every getter is evaluated at the motion's own current time.
class HalcyMenuMotion final : public HalcyMenuMotionPort {
 public:
  using Phase = HalcyMenuPhase;
  using RootBuilder = std::function<HalcyMenuLayoutPtr(bool reversed)>;

  struct Pointer {
    bool onSource = false;
    QPointF position;
    bool held = false;
    bool strayed = false;
    bool passive = false;
    bool dragged = false;
    std::uint64_t serial = 0;
  };

  struct Flex {
    double heightDelta = 0;
    QPointF shift;
    double widthDelta = 0;
    bool isZero() const { return heightDelta == 0 && widthDelta == 0 && shift.isNull(); }
  };

  HalcyMenuMotion(std::optional<HalcyMenuAttachment> attachment, QSizeF overlaySize,
                  QRectF sourceRect, RootBuilder rootBuilder, QMarginsF insets,
                  std::unique_ptr<HalcyMenuProgress> progress, const HalcyMenuTuning& tuning,
                  std::unique_ptr<HalcyMenuFusion> fusion = nullptr);
  HalcyMenuMotion(const HalcyMenuMotion&) = delete;
  HalcyMenuMotion& operator=(const HalcyMenuMotion&) = delete;

  // Inputs: each bumps the revision and first advances to now (relayout excepted).
  void open(double now) override;
  void close(double now) override;
  void holdOpen(QPointF position, double now) override;
  void pointerDown(QPointF position, double now) override;
  void pointerMove(QPointF position, double now) override;
  void pointerUp(QPointF position, double now) override;
  void pointerCancel(double now) override;
  void pointerScrolled(double now);
  void select(int row, double now);
  void highlight(std::optional<int> row, double now);
  bool back(double now);
  void updateLayout(bool animate, double now) override;
  void relayout(std::optional<HalcyMenuAttachment> attachment, QSizeF overlaySize,
                QRectF sourceRect, QMarginsF insets);
  void relayout(QSizeF overlaySize, QRectF sourceRect, QMarginsF insets) override {
    relayout(std::nullopt, overlaySize, sourceRect, insets);
  }
  // No menu here has submenus: the source is kept and never asked.
  void connectSubmenus(std::function<HalcyMenuEntryList(const QString& key)> source) override {
    _submenus = std::move(source);
  }
  void setGlowEnabled(bool enabled) override { glowEnabled = enabled; }
  void setOpensOnTap(bool opens) override { opensOnTap = opens; }
  void setFrameTime(double time, std::optional<double> period) override {
    frameTime = time;
    framePeriod = period;
  }
  bool pointerOnSource() const override { return _pointer && _pointer->onSource; }

  // The clock protocol with the controller.
  bool advance(double t);
  bool advanceToRequest(double t) override;
  bool admitClose(const HalcyMenuEventPtr& request) override;
  std::vector<HalcyMenuEventPtr> drainEvents() override;
  bool isSettled() override;
  bool isGlowOnly() override;
  std::optional<double> wakeTime() override;
  void settle() override;
  bool still() override;
  bool isGlowing() override;

  // Read-only state.
  double now() const override;
  Phase phase() const override { return _phase; }
  double progress() const { return _progress->valueAt(now()); }
  double leadingProgress() const;
  double contentOpacityAt(double t) const;
  double pressScale() const override { return _press.scale(now()); }
  const std::optional<Pointer>& pointer() const { return _pointer; }
  std::optional<int> highlightRow() const { return _highlightRow; }
  int highlightCard() const { return _highlightCard; }
  bool openPending() const override { return _openPending; }
  std::uint64_t revision() const override { return _revision; }
  const HalcyMenuTuning& tuning() const override { return *_tuning; }
  const std::optional<HalcyMenuAttachment>& attachment() const { return _attachment; }
  QRectF sourceRect() const { return _sourceRect; }
  QPointF attachmentShift() const { return _attachmentShift; }
  bool downward() const { return _downward; }
  HalcyMenuLayoutPtr root() const override { return _root; }
  double rootHeight() const { return _rootHeight.value(now()); }
  double rootHeightTarget() const { return _rootHeight.target(); }
  double kick1() const { return _kick1.x; }
  double kick2() const { return _kick2.x; }
  double kickVelocity1() const { return _kick1.v; }
  double kickVelocity2() const { return _kick2.v; }
  double lastSampleTime() const { return _lastSample; }
  // Integration steps the kicks took so far; idle gaps skipped at rest take none.
  std::uint64_t kickSteps() const { return _kickSteps; }
  std::size_t fusionTurns() const { return _fusions.size(); }
  std::size_t scheduledActions() const { return _timeline.size(); }

  // Written by the owner.
  bool glowEnabled = true;
  bool opensOnTap = true;
  double rootScroll = 0;
  std::optional<double> frameTime;
  std::optional<double> framePeriod;

  // Placement and geometry.
  static HalcyMenuPlacement place(QSizeF overlay, QRectF source, QMarginsF insets, QSizeF menu);
  static HalcyMenuPlacement placeAttached(const HalcyMenuAttachment& attachment, QSizeF overlay,
                                          QMarginsF insets, QSizeF menu);
  static double kickAmplitude(double height);
  static double closeGainAt(double height);
  static double followGainAt(double height);

  QRectF frameAt(double t) const override;
  QRectF menu() const { return frameAt(now()); }
  HalcyMenuBlob blobFor(QRectF rect, bool flexed = true) const;
  HalcyMenuBlob rootBlob() const { return blobFor(menu()); }
  HalcyMenuBlob buttonBlob() const;
  QRectF contentRect() const;
  double contentScale() const;
  QPointF contentStretch() const;
  double contentBlur() const;
  std::vector<HalcyMenuCard> cards() const;
  HalcyGlassOutlinePtr silhouetteFor(bool optics);
  double fusionRadius() const { return _fusions.radiusAt(now()); }
  Flex flexAt(double t) const;
  QPointF unflexed(QPointF point) const;
  double localRadius(double p, double h) const;
  double visibleRoot(const HalcyMenuLayout& layout) const;
  double cap() const;
  std::optional<HalcyGlassGlow> glowAt(HalcyBrightness brightness);
  std::optional<int> rowAt(QPointF point) const;

 private:
  struct Kick {
    double x = 0;
    double v = 0;
    bool atRest() const { return std::abs(x) < 0.01 && std::abs(v) < 0.1; }
    void reset() { x = v = 0; }
  };
  struct FlexTouch {
    QPointF start;
    double startTime = 0;
    QPointF current;
    std::optional<double> nextPulse;
    std::uint64_t serial = 0;
  };
  struct Hit {
    std::optional<int> row;
    int card = 0;
  };

  bool runAdvance(double t);
  void sample(double t);
  void stepKick(Kick& kick, const HalcySpring& spring, const std::function<double(double)>* driver,
                const std::function<bool(double)>* rest, double a, double b);
  void openAt(double t);
  void closeAt(double t);
  void requestClose(double t);
  void fade(bool opening, double t, double from, bool fresh);
  double sourceScaleAt(double t) const;
  double progressRest() const;
  bool fusionAtRest(double t);
  void goIdle();
  void bump() { ++_revision; }

  void placeAt(double scale);
  void rebuildRoot(bool reversed);
  double openingRadius(double t) const;
  double closingRadius(double p) const;
  double direction() const { return _downward ? 1.0 : -1.0; }
  std::optional<std::pair<QRectF, QRectF>> stretch() const;
  double relativeKick() const;
  double contentScaleOf(const HalcyMenuBlob& blob) const;
  QRectF contentRectUnflexed() const;
  void prefetchSilhouette();
  void prefetchAt(double t);

  Hit hitAt(QPointF point) const;
  bool onMenu(QPointF point) const;
  std::optional<HalcyMenuTarget> targetAt(std::optional<int> row, int card) const;
  void setHighlight(std::optional<int> row, int card, bool tracked = false);
  void track(QPointF point, double t);
  void selectAt(int card, int row, double t);
  void activate(int card, int row, double t);
  void lightGlow(QPointF point, double t);
  HalcyTouchGlowMotion& touchGlow();
  void takeEarlyTouch(double t);
  void flexDown(QPointF point, double t);
  HalcyFlexValues targetsOf(const FlexTouch& touch) const;
  void noteChange(const HalcyFlexValues& old, double t);
  void schedule(double t, HalcyTimeline::Action action) { _timeline.insert(std::move(action), t); }
  Pointer newPointer(QPointF position, bool onSource);
  void schedulePulse(double t);
  void flexUp(double t);
  void relax(double t);
  bool flexAtRest(double t) const;
  QRectF holdArea() const;
  void queue(HalcyMenuEventPtr event) { _events.push_back(std::move(event)); }

  std::vector<HalcyMenuEventPtr> _events;
  const HalcyMenuTuning* _tuning;
  std::unique_ptr<HalcyMenuProgress> _progress;
  RootBuilder _rootBuilder;
  QRectF _sourceRect;
  std::optional<HalcyMenuAttachment> _attachment;
  QPointF _attachmentShift;
  QSizeF _overlaySize;
  QMarginsF _insets;
  double _sourceHeight;

  HalcyTimeline _timeline;
  HalcySpringState _radius;
  HalcyFlexInteraction _press;
  HalcyChannel _flexScaleX;
  HalcyChannel _flexScaleY;
  HalcyChannel _flexDriftX;
  HalcyChannel _flexDriftY;
  HalcyChannel _pulse;
  std::optional<FlexTouch> _flexTouch;
  std::uint64_t _flexGeneration = 0;
  bool _flexPending = false;
  HalcySpringState _rootHeight;
  HalcyMenuLayoutPtr _root;
  bool _reversed = false;
  std::uint64_t _layoutGeneration = 0;
  std::int64_t _pendingLayoutGeneration = -1;
  double _pendingHeight = 0;
  bool _pendingGrows = false;
  std::uint64_t _highlightGeneration = 0;

  Kick _kick1;
  Kick _kick2;
  std::optional<HalcySpringState> _openReference;
  std::optional<HalcySpringState> _closeReference;
  std::uint64_t _kickSteps = 0;

  HalcyFusionTurns _fusions;
  std::unique_ptr<HalcyMenuFusion> _fusion;

  double _lastSample = -std::numeric_limits<double>::infinity();
  Phase _phase = Phase::idle;

  double _sourceScale = 1;
  QRectF _scaledSourceRect;
  double _menuLeft = 0;
  double _anchorY = 0;
  bool _downward = true;
  double _kickAmplitude = 1;
  double _closeGain = 1;
  double _followGain = 1;

  double _startRadius = 195.4;
  double _radiusAtClose = 0;
  double _progressAtClose = 0;
  double _closeTime = 0;
  double _sourceScaleAtClose = 1;
  double _pressScaleAtClose = 1;
  double _fadeFromValue = 0;
  double _fadeToValue = 1;
  double _fadeFromProgress = 0;
  double _fadeToProgress = 1;
  std::uint64_t _openGeneration = 0;
  bool _openPending = false;
  std::optional<std::pair<QPointF, double>> _earlyRelease;
  std::optional<Pointer> _pointer;
  std::uint64_t _pointerSerial = 0;
  std::uint64_t _flexSerial = 0;
  std::optional<int> _highlightRow;
  int _highlightCard = 0;
  std::unique_ptr<HalcyTouchGlowMotion> _touchGlow;
  HalcyMenuEventPtr _pendingClose;
  bool _deferring = false;
  std::optional<double> _samplingOverride;
  std::optional<double> _lastPrefetch;
  bool _opticsWanted = false;
  std::uint64_t _revision = 0;
  std::function<HalcyMenuEntryList(const QString&)> _submenus;
};

// Makes this motion model the one menu controllers create.
void halcyUseMenuMotion();

}  // namespace halcy
