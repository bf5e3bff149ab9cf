#include "halcy/glass/glass_tier.h"

#include "halcy/glass/glass_painter.h"

#include <QDebug>
#include <QTimer>

#include <exception>
#include <memory>
#include <utility>

namespace halcy {

namespace {

// Glass failures that leave flat glass in use: worth a line in the log, no more.
void reportGlassInfo(const QString& text, const QString& context) {
  qInfo().noquote() << text << "(" + context + ")";
}

}  // namespace

void LiquidCapability::precache(std::function<void()> whenDone) {
  if (_resolved) {
    if (whenDone) whenDone();
    return;
  }
  if (whenDone) _waiting.push_back(std::move(whenDone));
  if (_started) return;
  _started = true;
  _probe([this](std::optional<QString> failure) { resolve(std::move(failure)); });
}

void LiquidCapability::resolve(std::optional<QString> failure) {
  if (_resolved) return;
  _resolved = true;
  if (failure) {
    _failure = std::move(failure);
    reportGlassInfo(
        QStringLiteral("Liquid glass is unavailable; halcy is using flat glass. Reason: ") +
            *_failure,
        QStringLiteral("while initializing the liquid glass tier"));
  } else {
    _available = true;
  }
  std::vector<std::function<void()>> waiting = std::move(_waiting);
  if (_available) notifyListeners();
  for (const auto& done : waiting) done();
}

void halcyWithinBudget(HalcyGlassWork work, std::function<void()> done, int budgetMs) {
  // The timer's connection keeps the wait alive until it completes, even when the work drops
  // its callback; completing cuts that tie.
  struct Wait : std::enable_shared_from_this<Wait> {
    QTimer timer;
    std::function<void()> done;
    void complete() {
      const auto self = shared_from_this();
      timer.stop();
      timer.disconnect();
      if (auto d = std::exchange(done, nullptr)) d();
    }
  };
  auto wait = std::make_shared<Wait>();
  wait->done = std::move(done);
  wait->timer.setSingleShot(true);
  // A coarse timer may end the budget up to 5 % early.
  wait->timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wait->timer, &QTimer::timeout, [wait] { wait->complete(); });
  wait->timer.start(budgetMs);
  work([wait](std::optional<QString> failure) {
    wait->complete();
    if (failure) reportGlassInfo(*failure, QStringLiteral("while warming the glass pipelines"));
  });
}

namespace {

// The pipeline warm-up, run at most once per process; whoever asks while it runs is answered when
// it ends.
void warmPipelinesOnce(std::function<void(std::optional<QString>)> finished) {
  struct Run {
    bool started = false;
    bool ended = false;
    std::optional<QString> failure;
    std::vector<std::function<void(std::optional<QString>)>> waiting;
  };
  static Run run;
  if (run.ended) {
    finished(run.failure);
    return;
  }
  run.waiting.push_back(std::move(finished));
  if (std::exchange(run.started, true)) return;
  const auto end = [](std::optional<QString> failure) {
    run.ended = true;
    run.failure = std::move(failure);
    for (const auto& done : std::exchange(run.waiting, {})) done(run.failure);
  };
  const HalcyGlassPlatform& platform = halcyGlassPlatform();
  const bool capability = halcyLiquidCapability().value();
  if (!capability || !platform.warmPipelines ||
      halcyProbeGlassDeviceClass(platform, capability) != HalcyGlassDeviceClass::capable) {
    end(std::nullopt);
    return;
  }
  platform.warmPipelines(end);
}

}  // namespace

void halcyPrecacheLiquidGlass(std::function<void()> done) {
  halcyWithinBudget(
      [](std::function<void(std::optional<QString>)> finished) {
        halcyLiquidCapability().precache(
            [finished = std::move(finished)] { warmPipelinesOnce(finished); });
      },
      std::move(done));
}

void halcyLoadGlass() {
  static bool started = false;
  if (std::exchange(started, true)) return;
  HalcyGlassPlatform& platform = halcyGlassPlatform();
  if (!platform.shaderBackend()) return;
  if (halcyLiquidCapability().value()) return;
  halcyPrecacheLiquidGlass([] {});
}

HalcyGlassPlatform& halcyGlassPlatform() {
  static HalcyGlassPlatform platform;
  return platform;
}

LiquidCapability::Probe halcyLiquidCapabilityProbe(const HalcyGlassPlatform& platform) {
  return [&platform](std::function<void(std::optional<QString>)> done) {
    if (!platform.shaderBackend()) {
      done(QStringLiteral("Unsupported operation: shader filters are unavailable."));
      return;
    }
    if (platform.liquidProbe) {
      platform.liquidProbe(std::move(done));
      return;
    }
    done(QStringLiteral("the liquid glass renderer is not part of this build."));
  };
}

LiquidCapability& halcyLiquidCapability() {
  static LiquidCapability capability(halcyLiquidCapabilityProbe(halcyGlassPlatform()));
  return capability;
}

HalcyGlassDeviceClass halcyProbeGlassDeviceClass(const HalcyGlassPlatform& platform,
                                                 bool capability) {
  try {
    if (!platform.shaderBackend()) return HalcyGlassDeviceClass::skia;
    if (!capability) return HalcyGlassDeviceClass::unknown;
    return platform.mipmappedFramebuffers() ? HalcyGlassDeviceClass::capable
                                            : HalcyGlassDeviceClass::gles;
  } catch (const std::exception&) {
    return HalcyGlassDeviceClass::unknown;
  }
}

bool halcyLiquidGlassAvailable() {
  LiquidCapability& capability = halcyLiquidCapability();
  capability.precache();
  return capability.value();
}

HalcyGlassTier halcyGlassTierFor(HalcyGlassDeviceClass deviceClass, HalcyGlassTier tier) {
  if (deviceClass == HalcyGlassDeviceClass::skia) return HalcyGlassTier::flat;
  if (tier != HalcyGlassTier::liquid) return tier;
  switch (deviceClass) {
    case HalcyGlassDeviceClass::capable:
    case HalcyGlassDeviceClass::unknown:
      return HalcyGlassTier::liquid;
    default:
      return HalcyGlassTier::flat;
  }
}

HalcyGlassTier halcyAdaptiveGlassTier(std::optional<HalcyGlassTier> fixedTier,
                                      HalcyGlassDeviceClass deviceClass,
                                      HalcyGlassTier effectiveTier, bool liquidAvailable) {
  const HalcyGlassTier tier =
      fixedTier ? *fixedTier : halcyGlassTierFor(deviceClass, effectiveTier);
  return tier == HalcyGlassTier::liquid && !liquidAvailable ? HalcyGlassTier::flat : tier;
}

bool halcyGlassResolving(HalcyGlassDeviceClass deviceClass, bool capability) {
  return deviceClass == HalcyGlassDeviceClass::unknown || !capability;
}

namespace {
bool liquidInEffect(const GlassBuiltInPainter* painter) {
  return painter && painter->effectiveTier() == HalcyGlassTier::liquid;
}
}  // namespace

bool halcyGlassLightsGlow(const GlassBuiltInPainter* painter) {
  return liquidInEffect(painter);
}
bool halcyGlassShadesOutlines(const GlassBuiltInPainter* painter) {
  // A software rasteriser shades an opening menu's fused outline past the frame interval: there
  // the outline goes without optics.
  const HalcyGlassPlatform& platform = halcyGlassPlatform();
  return liquidInEffect(painter) && !(platform.softwareRasteriser && platform.softwareRasteriser());
}
bool halcyGlassKeepsContentLive(const GlassBuiltInPainter* painter) {
  return !liquidInEffect(painter);
}

}  // namespace halcy
