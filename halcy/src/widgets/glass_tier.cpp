#include "halcy/src/widgets/glass_tier.h"

#include "halcy/src/widgets/glass_painter.h"

#include <QDebug>

#include <exception>

namespace halcy {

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
    qInfo().noquote() << "Liquid glass is unavailable; halcy is using flat glass. Reason:"
                      << *_failure << "(while initializing the liquid glass tier)";
  } else {
    _available = true;
  }
  std::vector<std::function<void()>> waiting = std::move(_waiting);
  if (_available) notifyListeners();
  for (const auto& done : waiting) done();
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
  return liquidInEffect(painter);
}
bool halcyGlassKeepsContentLive(const GlassBuiltInPainter* painter) {
  return !liquidInEffect(painter);
}

}  // namespace halcy
