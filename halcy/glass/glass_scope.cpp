#include "halcy/glass/glass_scope.h"

#include "halcy/glass/glass_tier.h"
#include "halcy/live/nearest_item.h"

namespace halcy {

HalcyGlassScope::HalcyGlassScope(QQuickItem* parent) : QQuickItem(parent) {}

void HalcyGlassScope::setPainter(const GlassBuiltInPainter& painter) {
  if (painter == _painter) return;
  _painter = painter;
  Q_EMIT changed();
}

HalcyGlassScope* HalcyGlassScope::scopeOf(const QQuickItem* item) {
  return halcyNearest<HalcyGlassScope>(item);
}

const GlassBuiltInPainter* HalcyGlassScope::maybeOf(const QQuickItem* item) {
  const HalcyGlassScope* scope = scopeOf(item);
  return scope ? &scope->_painter : nullptr;
}

GlassAdaptiveScope::GlassAdaptiveScope(QQuickItem* parent) : HalcyGlassScope(parent) {}

GlassAdaptiveScope::~GlassAdaptiveScope() {
  unfollow();
}

void GlassAdaptiveScope::configure(const GlassBuiltInPainter& painter,
                                   std::optional<HalcyGlassTier> fixedTier) {
  if (_configured && painter == _requested && fixedTier == _fixedTier) return;
  _configured = true;
  _requested = painter;
  _fixedTier = fixedTier;
  LiquidCapability& capability = halcyLiquidCapability();
  if (fixedTier != HalcyGlassTier::flat) halcyLoadGlass();
  _deviceClass = halcyProbeGlassDeviceClass(halcyGlassPlatform(), capability.value());
  if (halcyGlassResolving(_deviceClass, capability.value()) && !_following) {
    _following = capability.addListener([this] { capabilityChanged(); });
  }
  choose();
}

void GlassAdaptiveScope::capabilityChanged() {
  LiquidCapability& capability = halcyLiquidCapability();
  _deviceClass = halcyProbeGlassDeviceClass(halcyGlassPlatform(), capability.value());
  if (!halcyGlassResolving(_deviceClass, capability.value())) unfollow();
  choose();
}

void GlassAdaptiveScope::choose() {
  // Fixed to flat glass, the scope asks nothing of the liquid capability: it starts no probe.
  if (_fixedTier == HalcyGlassTier::flat) {
    setPainter(_requested.copyWith(HalcyGlassTier::flat));
    return;
  }
  setPainter(_requested.copyWith(halcyAdaptiveGlassTier(
      _fixedTier, _deviceClass, _requested.effectiveTier(), halcyLiquidGlassAvailable())));
}

void GlassAdaptiveScope::unfollow() {
  if (_following) halcyLiquidCapability().removeListener(_following);
  _following = 0;
}

}  // namespace halcy
