#include "halcy/liquid_tier/liquid_tier_host.h"

#include "halcy/glass/glass_channel.h"
#include "halcy/glass/glass_scope.h"

namespace halcy {

HalcyLiquidTierHost::HalcyLiquidTierHost(QQuickItem* parent)
    : QQuickItem(parent), _capability(&halcyLiquidCapability()) {}

HalcyLiquidTierHost::~HalcyLiquidTierHost() {
  _frameBinding.bindLive(nullptr, {}, false);
  _glowBinding.bindLive(nullptr, {}, false);
  if (_capabilityListener) _capability->removeListener(_capabilityListener);
  // The views read the channel: they go first.
  delete _liquid;
  delete _flat;
}

void HalcyLiquidTierHost::setMode(HalcyGlassMode mode) {
  if (mode == _mode) return;
  _mode = mode;
  delete _liquid;
  _liquid = nullptr;
  if (_flat) _flat->setMode(mode);
  choose();
}

void HalcyLiquidTierHost::setCapability(LiquidCapability* capability) {
  if (_capabilityListener) _capability->removeListener(_capabilityListener);
  _capabilityListener = 0;
  _capability = capability ? capability : &halcyLiquidCapability();
  followCapability();
  choose();
}

void HalcyLiquidTierHost::setContent(QQuickItem* content) {
  _content = content;
  if (_content) _content->setParentItem(this);
  // The liquid views cut and copy the content: they are built again around it.
  delete _liquid;
  _liquid = nullptr;
  choose();
}

void HalcyLiquidTierHost::setFrames(std::function<HalcyGlassFrame()> builder,
                                    HalcyListenable* frames, HalcyListenable* glows) {
  _builder = std::move(builder);
  _frames = frames;
  _glows = glows;
  _frameBinding.bindLive(
      frames, [this] { framed(false); }, false);
  _glowBinding.bindLive(
      glows, [this] { framed(true); }, false);
  _frameBinding.setAttached(window() != nullptr);
  _glowBinding.setAttached(window() != nullptr);
  if (_flat) _flat->setFrames(_builder, _frames, _glows);
  if (_liquid) framed(false);
  choose();
}

void HalcyLiquidTierHost::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) {
    _frameBinding.setAttached(data.window != nullptr);
    _glowBinding.setAttached(data.window != nullptr);
  }
  if (change == ItemSceneChange || change == ItemParentHasChanged) followScope();
  QQuickItem::itemChange(change, data);
}

void HalcyLiquidTierHost::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  fit(_flat);
  fit(_liquid);
  fit(_content);
}

void HalcyLiquidTierHost::fit(QQuickItem* item) const {
  if (item) item->setSize(size());
}

GlassBuiltInPainter HalcyLiquidTierHost::currentPainter() const {
  const GlassBuiltInPainter* scoped = HalcyGlassScope::maybeOf(parentItem());
  return scoped ? *scoped : GlassBuiltInPainter().copyWith(HalcyGlassTier::flat);
}

void HalcyLiquidTierHost::followScope() {
  disconnect(_scopeConnection);
  if (HalcyGlassScope* scope = HalcyGlassScope::scopeOf(parentItem())) {
    _scopeConnection = connect(scope, &HalcyGlassScope::changed, this, [this] { choose(); });
  }
  followCapability();
  choose();
}

void HalcyLiquidTierHost::followCapability() {
  if (_capabilityListener || _capability->value()) return;
  // It turns true once and never back: one more choice, then no more listening.
  _capabilityListener = _capability->addListener([this] {
    if (!_capability->value()) return;
    _capability->removeListener(_capabilityListener);
    _capabilityListener = 0;
    choose();
  });
}

void HalcyLiquidTierHost::choose() {
  if (!_builder) return;
  const GlassBuiltInPainter painter = currentPainter();
  const bool liquid = painter.effectiveTier(*_capability) == HalcyGlassTier::liquid;
  if (liquid) {
    delete _flat;
    _flat = nullptr;
    auto frame = std::make_shared<const HalcyGlassFrame>(_builder());
    if (!_channel) {
      _channel = std::make_unique<HalcyGlassChannel>(frame);
    } else if (!_liquid) {
      _channel->reseed(frame);
    }
    if (!_liquid) {
      // The liquid views place the content in their own paint order, under lifted glass.
      if (_content) _content->setZ(0);
      _liquid = new HalcyLiquidLayerView;
      _liquid->setParent(this);
      _liquid->setParentItem(this);
      fit(_liquid);
      _liquid->setSource(_channel.get(), painter, _content, _mode);
    }
    return;
  }
  delete _liquid;
  _liquid = nullptr;
  if (_content) {
    _content->setParentItem(this);
    _content->setZ(1);  // above the flat host
    fit(_content);
  }
  if (!_flat) {
    _flat = new HalcyGlassHost;
    _flat->setParent(this);
    _flat->setParentItem(this);
    fit(_flat);
    _flat->setMode(_mode);
    _flat->setFrames(_builder, _frames, _glows);
  }
}

void HalcyLiquidTierHost::framed(bool glowsOnly) {
  if (!_liquid || !_channel || !_builder) return;
  auto frame = std::make_shared<const HalcyGlassFrame>(_builder());
  if (glowsOnly) {
    _channel->pushGlows(std::move(frame));
  } else {
    _channel->push(std::move(frame));
  }
}

}  // namespace halcy
