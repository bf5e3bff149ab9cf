#pragma once

#include "halcy/glass/glass_painter.h"
#include "halcy/live/listenable.h"

#include <QQuickItem>

#include <optional>

namespace halcy {

// Hands a glass painter down the item tree; glass hosts and controls below find the nearest
// one by walking up. Dependents are told (changed) only when the painter differs.
class HalcyGlassScope : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyGlassScope)
  QML_UNCREATABLE("Placed by HalcyTheme.")

 public:
  explicit HalcyGlassScope(QQuickItem* parent = nullptr);

  const GlassBuiltInPainter& painter() const { return _painter; }
  void setPainter(const GlassBuiltInPainter& painter);

  // The nearest scope above item (item included), or none.
  static HalcyGlassScope* scopeOf(const QQuickItem* item);
  static const GlassBuiltInPainter* maybeOf(const QQuickItem* item);

 Q_SIGNALS:
  void changed();

 private:
  GlassBuiltInPainter _painter;
};

// The glass scope that chooses the tier: a fixed tier, or none to choose per device. Liquid
// needs the liquid capability; until it loads (never, in a build without the liquid
// renderer) the painter it hands down is flat.
class GlassAdaptiveScope : public HalcyGlassScope {
  Q_OBJECT
  QML_NAMED_ELEMENT(GlassAdaptiveScope)
  QML_UNCREATABLE("Placed by HalcyTheme.")

 public:
  explicit GlassAdaptiveScope(QQuickItem* parent = nullptr);
  ~GlassAdaptiveScope() override;

  void configure(const GlassBuiltInPainter& painter, std::optional<HalcyGlassTier> fixedTier);
  // The painter as given (before the tier choice) and the forced tier.
  const GlassBuiltInPainter& requestedPainter() const { return _requested; }
  std::optional<HalcyGlassTier> fixedTier() const { return _fixedTier; }
  bool isAdaptive() const { return !_fixedTier.has_value(); }
  HalcyGlassDeviceClass deviceClass() const { return _deviceClass; }

 private:
  void capabilityChanged();
  void choose();
  void unfollow();

  GlassBuiltInPainter _requested;
  std::optional<HalcyGlassTier> _fixedTier;
  bool _configured = false;
  HalcyGlassDeviceClass _deviceClass = HalcyGlassDeviceClass::unknown;
  // Listening to the capability while the choice is still resolving.
  HalcyListenerId _following = 0;
};

}  // namespace halcy
