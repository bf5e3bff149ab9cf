#include "halcy/liquid/glass_backdrop_capture.h"

#include "halcy/glass/blur_pass.h"
#include "halcy/liquid/glass_backdrop_passes.h"
#include "halcy/liquid/liquid_glass_layer.h"

#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QtQuick/private/qsgcontext_p.h>

namespace halcy {

std::shared_ptr<BackdropCapture> BackdropCapture::forKey(const void* key, QSGRenderContext* context,
                                                         const QSGNode* backdrop) {
  std::shared_ptr<BackdropCapture> dropped;
  const std::lock_guard lock(registry().mutex);
  std::erase_if(registry().captures, [](const auto& entry) { return entry.second.expired(); });
  std::weak_ptr<BackdropCapture>& slot = registry().captures[{key, context}];
  if (auto capture = slot.lock()) return capture;
  const auto kept = registry().kept.find(context);
  if (kept != registry().kept.end()) {
    dropped = std::move(kept->second);
    registry().kept.erase(kept);
    if (dropped->_backdrop == backdrop) {
      slot = dropped;
      return std::exchange(dropped, nullptr);
    }
  }
  auto capture = std::make_shared<BackdropCapture>(context);
  slot = capture;
  return capture;
}

void BackdropCapture::release(std::shared_ptr<BackdropCapture> capture, QSGRenderContext* context) {
  if (!capture || capture.use_count() > 1) return;
  std::shared_ptr<BackdropCapture> dropped;
  const std::lock_guard lock(registry().mutex);
  dropped = std::exchange(registry().kept[context], std::move(capture));
  if (registry().watched.insert(context).second) {
    // Everything of the scene graph goes before its device: so does a kept capture.
    QObject::connect(context, &QSGRenderContext::invalidated, context, [context] {
      std::shared_ptr<BackdropCapture> gone;
      const std::lock_guard lock(registry().mutex);
      const auto at = registry().kept.find(context);
      if (at != registry().kept.end()) gone = std::move(at->second);
      registry().kept.erase(context);
      registry().watched.erase(context);
    });
  }
}

BackdropCapture::BackdropCapture(QSGRenderContext* context)
    : _context(context), _layer(halcyCaptureLayer(context, true)) {
  ++LiquidGlassLayer::liveBackdropCaptures;
  // A live layer says when what it holds changed (or its rectangle did): it renders then.
  QObject::connect(_layer, &QSGLayer::updateRequested, [this] { _due = true; });
}

BackdropCapture::~BackdropCapture() {
  delete _layer;
  --LiquidGlassLayer::liveBackdropCaptures;
}

void BackdropCapture::request(const void* reader, QSGNode* backdrop, const QRectF& rect,
                              double dpr) {
  if (backdrop != _backdrop) {
    _backdrop = backdrop;
    _layer->setItem(backdrop);
  }
  _requests[reader] = rect;
  _dpr = dpr;
}

QRectF BackdropCapture::update() {
  dropKept();
  QRectF around;
  for (const auto& [reader, rect] : _requests) around = around.united(rect);
  const QRectF wanted = bucketed(around, _dpr);
  if (_due || _rect.isEmpty() || _dpr != _fitted) {
    _rect = wanted;
  } else if (!_rect.contains(wanted)) {
    _rect = _rect.united(wanted);
  }
  _fitted = _dpr;
  _rect = fitLayer(*_layer, _rect, _dpr);
  if (_layer->updateTexture()) {
    ++_generation;
    ++LiquidGlassLayer::backdropCaptureRenders;
  }
  _due = false;
  return _rect;
}

QSGTexture* BackdropCapture::texture() const {
  return _layer;
}

BackdropCapture::Registry& BackdropCapture::registry() {
  static Registry registry;
  return registry;
}

void BackdropCapture::dropKept() {
  std::shared_ptr<BackdropCapture> dropped;
  const std::lock_guard lock(registry().mutex);
  const auto kept = registry().kept.find(_context);
  if (kept == registry().kept.end()) return;
  dropped = std::move(kept->second);
  registry().kept.erase(kept);
}

}  // namespace halcy
