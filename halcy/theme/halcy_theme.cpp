#include "halcy/theme/halcy_theme.h"

namespace halcy {

HalcyTheme::HalcyTheme(QQuickItem* parent) : HalcyThemeScope(parent), _slot(this, new QQuickItem) {
  connect(this, &HalcyThemeScope::changed, this, &HalcyTheme::setUpGlass);
  // A parent given here was set before this class could hear of it.
  if (parent) followInherited();
}

HalcyTheme::Glass HalcyTheme::glass() const {
  const std::optional<HalcyGlassRenderer>& glass = data().glass;
  if (!glass) return Glass::Inherit;
  if (glass->isAdaptive()) return Glass::Adaptive;
  return glass->fixedTier() == HalcyGlassTier::liquid ? Glass::Liquid : Glass::Flat;
}

void HalcyTheme::setGlass(Glass glass) {
  HalcyThemeData next = data();
  switch (glass) {
    case Glass::Inherit:
      next.glass.reset();
      break;
    case Glass::Adaptive:
      next.glass = HalcyGlassRenderer::adaptive();
      break;
    case Glass::Flat:
      next.glass = HalcyGlassRenderer::fixed(HalcyGlassTier::flat);
      break;
    case Glass::Liquid:
      next.glass = HalcyGlassRenderer::fixed(HalcyGlassTier::liquid);
      break;
  }
  setData(std::move(next));
}

HalcyGlassScope* HalcyTheme::glassScope() const {
  return qobject_cast<HalcyGlassScope*>(_slot.item());
}

void HalcyTheme::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  HalcyThemeScope::geometryChange(newGeometry, oldGeometry);
  _slot.fit();
}

void HalcyTheme::itemChange(ItemChange change, const ItemChangeData& data) {
  HalcyThemeScope::itemChange(change, data);
  if (change == ItemParentHasChanged || change == ItemSceneChange) followInherited();
}

void HalcyTheme::followInherited() {
  HalcyGlassScope* inherited = HalcyGlassScope::scopeOf(parentItem());
  if (inherited != _inherited) {
    if (_inheritedConnection) disconnect(_inheritedConnection);
    _inherited = inherited;
    if (inherited) {
      _inheritedConnection =
          connect(inherited, &HalcyGlassScope::changed, this, &HalcyTheme::setUpGlass);
    }
  }
  setUpGlass();
}

void HalcyTheme::setUpGlass() {
  const HalcyThemeData& theme = data();
  const GlassBuiltInPainter* inherited = _inherited ? &_inherited->painter() : nullptr;
  const HalcySurfaceBorders flat =
      theme.borders ? *theme.borders : (inherited ? inherited->borders : HalcySurfaceBorders());
  const std::optional<HalcySurfaceBorders> liquid =
      theme.liquidBorders ? theme.liquidBorders
                          : (inherited ? inherited->liquidBorders : std::nullopt);
  const bool overridden = theme.borders || theme.liquidBorders;

  const auto adaptive = [&](std::optional<HalcyGlassTier> forced) {
    auto* scope = qobject_cast<GlassAdaptiveScope*>(_slot.item());
    if (!scope) {
      scope = new GlassAdaptiveScope;
      _slot.replace(scope);
    }
    const GlassBuiltInPainter painter{
        .tier = HalcyGlassTier::liquid, .borders = flat, .liquidBorders = liquid};
    scope->configure(painter, forced);
  };

  if (theme.glass) {
    adaptive(theme.glass->fixedTier());
  } else if (overridden && inherited) {
    HalcyGlassScope* scope = glassScope();
    if (!scope || qobject_cast<GlassAdaptiveScope*>(scope)) {
      scope = new HalcyGlassScope;
      _slot.replace(scope);
    }
    GlassBuiltInPainter painter = inherited->copyWith(std::nullopt, flat);
    painter.liquidBorders = liquid;
    scope->setPainter(painter);
  } else if (overridden) {
    adaptive(HalcyGlassTier::flat);
  } else if (glassScope()) {
    _slot.replace(new QQuickItem);
  }
}

}  // namespace halcy
