#include "halcy/src/widgets/glass_scope.h"

namespace halcy {

HalcyGlassScope::HalcyGlassScope(QQuickItem* parent) : QQuickItem(parent) {}

void HalcyGlassScope::setPainter(const GlassBuiltInPainter& painter) {
  if (painter == _painter) return;
  _painter = painter;
  Q_EMIT changed();
}

HalcyGlassScope* HalcyGlassScope::scopeOf(const QQuickItem* item) {
  for (const QQuickItem* at = item; at; at = at->parentItem()) {
    if (auto* scope = qobject_cast<const HalcyGlassScope*>(at)) {
      return const_cast<HalcyGlassScope*>(scope);
    }
  }
  return nullptr;
}

const GlassBuiltInPainter* HalcyGlassScope::maybeOf(const QQuickItem* item) {
  const HalcyGlassScope* scope = scopeOf(item);
  return scope ? &scope->_painter : nullptr;
}

GlassAdaptiveScope::GlassAdaptiveScope(QQuickItem* parent) : HalcyGlassScope(parent) {}

void GlassAdaptiveScope::configure(const GlassBuiltInPainter& painter,
                                   std::optional<HalcyGlassTier> fixedTier) {
  if (_configured && painter == _requested && fixedTier == _fixedTier) return;
  _configured = true;
  _requested = painter;
  _fixedTier = fixedTier;
  // Until the liquid renderer exists, liquid is never available and every choice is flat.
  setPainter(painter.copyWith(HalcyGlassTier::flat));
}

}  // namespace halcy
