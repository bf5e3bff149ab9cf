#pragma once

#include "halcy/glass/glass_host.h"
#include "halcy/glass/glass_tier.h"
#include "halcy/liquid_tier/liquid_layer_view.h"

#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <memory>

namespace halcy {

// A glass host that chooses its drawing by tier: the flat host while the nearest glass
// scope's painter is flat or liquid glass is unavailable, the liquid views once the painter is
// liquid and the liquid capability has answered yes. It switches when the scope or the
// capability changes. The content (the control's labels) stays above the glass either way.
class HalcyLiquidTierHost : public QQuickItem {
  Q_OBJECT

 public:
  explicit HalcyLiquidTierHost(QQuickItem* parent = nullptr);
  ~HalcyLiquidTierHost() override;

  void setMode(HalcyGlassMode mode);
  // The capability asked (the process-wide one unless set); it must outlive the host.
  void setCapability(LiquidCapability* capability);
  void setContent(QQuickItem* content);
  // glows, when given, fires when only the touch glows changed.
  void setFrames(std::function<HalcyGlassFrame()> builder, HalcyListenable* frames,
                 HalcyListenable* glows = nullptr);

  HalcyGlassTier drawnTier() const {
    return _liquid ? HalcyGlassTier::liquid : HalcyGlassTier::flat;
  }
  HalcyGlassHost* flatHost() const { return _flat; }
  HalcyLiquidLayerView* liquidView() const { return _liquid; }
  HalcyGlassChannel* channel() const { return _channel.get(); }

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  GlassBuiltInPainter currentPainter() const;
  void followScope();
  void followCapability();
  void choose();
  void framed(bool glowsOnly);
  void fit(QQuickItem* item) const;

  HalcyGlassMode _mode = HalcyGlassMode::layer;
  LiquidCapability* _capability;
  HalcyListenerId _capabilityListener = 0;
  QMetaObject::Connection _scopeConnection;
  std::function<HalcyGlassFrame()> _builder;
  HalcyListenable* _frames = nullptr;
  HalcyListenable* _glows = nullptr;
  HalcyLiveBinding _frameBinding;
  HalcyLiveBinding _glowBinding;
  QPointer<QQuickItem> _content;
  std::unique_ptr<HalcyGlassChannel> _channel;
  HalcyGlassHost* _flat = nullptr;
  HalcyLiquidLayerView* _liquid = nullptr;
};

}  // namespace halcy
