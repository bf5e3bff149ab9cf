#include "halcy/liquid/glass_content_source.h"

#include "halcy/glyphs/glyphs.h"
#include "halcy/liquid/effect_root_hold.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QtQuick/private/qsgcontext_p.h>
#include <QQuickWindow>
#include <QRunnable>
#include <QSGImageNode>
#include <QSGTextureProvider>

#include <cmath>

namespace halcy {

namespace {

// The capture now running and the list it collects glyph runs into; strictly nested, GUI thread.
GlassContentSource* capturingSource = nullptr;
std::vector<GlassGlyphRecord>* capturedGlyphs = nullptr;

// Puts back the outer capture, also when collecting fails.
class CaptureScope {
 public:
  CaptureScope(GlassContentSource* source, std::vector<GlassGlyphRecord>* glyphs)
      : _source(std::exchange(capturingSource, source)),
        _glyphs(std::exchange(capturedGlyphs, glyphs)) {}
  ~CaptureScope() {
    capturingSource = _source;
    capturedGlyphs = _glyphs;
  }
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;

 private:
  GlassContentSource* _source;
  std::vector<GlassGlyphRecord>* _glyphs;
};

}  // namespace

// Render thread: the layer the content is rendered into; its texture is the capture.
class GlassContentTextureProvider : public QSGTextureProvider {
 public:
  std::unique_ptr<QSGLayer> layer;
  QSGTexture* texture() const override { return layer.get(); }
};

namespace {

class ProviderCleanup : public QRunnable {
 public:
  explicit ProviderCleanup(GlassContentTextureProvider* provider) : _provider(provider) {}
  void run() override { delete _provider; }

 private:
  GlassContentTextureProvider* _provider;
};

}  // namespace

GlassContentSnapshot::GlassContentSnapshot(QObject* parent) : QObject(parent) {}

GlassContentSnapshot::~GlassContentSnapshot() = default;

void GlassContentSnapshot::noteGlyphs(const QQuickItem* glyphs, const QMatrix4x4& glyphMatrix,
                                      QSizeF size, bool aligned) {
  if (!capturingSource || !capturedGlyphs || !glyphs) return;
  const QMatrix4x4 toSource(glyphs->itemTransform(capturingSource, nullptr));
  capturedGlyphs->push_back(
      {.aligned = aligned, .size = size, .transform = toSource * glyphMatrix});
}

bool GlassContentSnapshot::aligned() const {
  return std::any_of(_glyphs.begin(), _glyphs.end(),
                     [](const GlassGlyphRecord& record) { return record.aligned; });
}

QSGTextureProvider* GlassContentSnapshot::textureProvider() const {
  return _holder ? _holder->textureProvider() : nullptr;
}

QSGNode* GlassContentSnapshot::paint(QSGNode* old, QQuickWindow* window) const {
  QSGTextureProvider* provider = textureProvider();
  QSGTexture* texture = provider ? provider->texture() : nullptr;
  if (!texture || !window || _size.isEmpty() || texture->textureSize().isEmpty()) {
    delete old;
    return nullptr;
  }
  auto* node = static_cast<QSGImageNode*>(old);
  if (!node) {
    node = window->createImageNode();
    node->setOwnsTexture(false);
    node->setFiltering(QSGTexture::Linear);
  }
  node->setTexture(texture);
  node->setSourceRect(QRectF(QPointF(0, 0), texture->textureSize()));
  node->setRect(QRectF(QPointF(0, 0), _size));
  return node;
}

void GlassContentSnapshot::adopt(GlassContentSnapshot& other) {
  if (&other == this) return;
  _holder = std::exchange(other._holder, nullptr);
  _size = other._size;
  _dpr = other._dpr;
  _glyphs = std::exchange(other._glyphs, {});
  Q_EMIT other.changed();
  Q_EMIT changed();
}

void GlassContentSnapshot::capture(GlassContentSource* holder, QSizeF size,
                                   std::vector<GlassGlyphRecord> glyphs, double dpr) {
  const bool same = _holder == holder && _size == size && _dpr == dpr && _glyphs == glyphs;
  _holder = holder;
  _size = size;
  _dpr = dpr;
  _glyphs = std::move(glyphs);
  if (!same) Q_EMIT changed();
}

void GlassContentSnapshot::release() {
  if (!_holder && _glyphs.empty()) return;
  _holder = nullptr;
  _glyphs.clear();
  Q_EMIT changed();
}

// The source's own node: renders the content's layer before the frame's pass, when the content
// changed since the last render (the layer tracks that itself).
class GlassContentSource::CaptureNode : public QSGNode {
 public:
  explicit CaptureNode(std::atomic<int>* renders) : _renders(renders) { setFlag(UsePreprocess); }
  void setProvider(GlassContentTextureProvider* provider) { _provider = provider; }
  void preprocess() override {
    if (!_provider || !_provider->layer) return;
    if (_provider->layer->updateTexture()) {
      ++*_renders;
      Q_EMIT _provider->textureChanged();
    }
  }

 private:
  QPointer<GlassContentTextureProvider> _provider;
  std::atomic<int>* _renders;
};

GlassContentSource::GlassContentSource(QQuickItem* parent)
    : QQuickItem(parent), _slot(this, new QQuickItem) {
  setFlag(ItemHasContents);
}

GlassContentSource::~GlassContentSource() {
  followFrames(false);
  referenceContent(false);
  if (_snapshot && _snapshot->_holder == this) _snapshot->release();
  scheduleCleanup();
}

void GlassContentSource::setChild(QQuickItem* child) {
  if (child) child->setParentItem(contentItem());
}

void GlassContentSource::setCapture(bool capture) {
  if (capture == _capture) return;
  _capture = capture;
  referenceContent(_capture && window());
  followFrames(_capture && window());
  captureNow();
  update();
  Q_EMIT captureChanged();
}

void GlassContentSource::setSnapshot(GlassContentSnapshot* snapshot) {
  if (snapshot == _snapshot) return;
  if (snapshot && _snapshot) snapshot->adopt(*_snapshot);
  _snapshot = snapshot;
  captureNow();
  update();
  Q_EMIT snapshotChanged();
}

void GlassContentSource::setSource(HalcyListenable* source) {
  _source = source;
  _binding.bindLive(source, [this] {
    if (!_capture) return;
    captureNow();
    update();
  });
  _binding.setAttached(window() != nullptr);
}

void GlassContentSource::captureNow() {
  if (!_capture || !_snapshot || !window()) return;
  std::vector<GlassGlyphRecord> glyphs;
  {
    const CaptureScope scope(this, &glyphs);
    if (contentItem()) collectGlyphs(contentItem());
  }
  _dpr = window()->effectiveDevicePixelRatio();
  _snapshot->capture(this, size(), std::move(glyphs), _dpr);
}

void GlassContentSource::collectGlyphs(QQuickItem* item) {
  // A const list: walking a mutable one would copy Qt's shared list each frame.
  const QList<QQuickItem*> children = QQuickItemPrivate::get(item)->paintOrderChildItems();
  for (QQuickItem* child : children) {
    if (!child->isVisible()) continue;
    // A capturing source inside keeps its runs for itself.
    if (auto* nested = qobject_cast<GlassContentSource*>(child);
        nested && nested->capture() && nested->snapshot()) {
      nested->captureNow();
      continue;
    }
    // Glyphs drawn from a raster copy are not drawn as glyphs.
    if (auto* glyphs = qobject_cast<HalcyGlyphs*>(child);
        glyphs && glyphs->mode() != HalcyGlyphMode::raster) {
      GlassContentSnapshot::noteGlyphs(glyphs, glyphs->correction(), glyphs->size(),
                                       glyphs->aligned());
    }
    collectGlyphs(child);
  }
}

QSGTextureProvider* GlassContentSource::textureProvider() const {
  if (_provider) return _provider;
  QQuickItemPrivate* d = QQuickItemPrivate::get(const_cast<GlassContentSource*>(this));
  QSGRenderContext* context = d->sceneGraphRenderContext();
  if (!context) return nullptr;
  _provider = new GlassContentTextureProvider;
  QSGLayer* layer = d->sceneGraphContext()->createLayer(context);
  _provider->layer.reset(layer);
  layer->setLive(false);
  layer->setRecursive(false);
  layer->setHasMipmaps(false);
  // Top row first, as the scene graph's texture nodes draw it.
  layer->setMirrorVertical(true);
  layer->setFiltering(QSGTexture::Linear);
  return _provider;
}

QSGNode* GlassContentSource::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<CaptureNode*>(old);
  if (!node) node = new CaptureNode(&_renders);
  textureProvider();
  node->setProvider(_provider);
  if (!_provider) return node;
  QSGLayer* layer = _provider->layer.get();
  QQuickItem* content = contentItem();
  const double dpr = window()->effectiveDevicePixelRatio();
  if (_capture && content && width() > 0 && height() > 0) {
    layer->setItem(QQuickItemPrivate::get(content)->itemNode());
    layer->setRect(QRectF(0, 0, width(), height()));
    layer->setSize(QSize(static_cast<int>(std::ceil(width() * dpr)),
                         static_cast<int>(std::ceil(height() * dpr))));
    layer->setDevicePixelRatio(dpr);
    layer->setLive(true);
  } else {
    // Not capturing: the last picture stays as it was.
    layer->setLive(false);
  }
  return node;
}

void GlassContentSource::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  _slot.fit();
  if (newGeometry.size() != oldGeometry.size()) {
    captureNow();
    update();
  }
}

void GlassContentSource::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) {
    _binding.setAttached(data.window != nullptr);
    referenceContent(_capture && data.window);
    followFrames(false);
    if (data.window) {
      followFrames(_capture);
      captureNow();
    }
  } else if (change == ItemDevicePixelRatioHasChanged) {
    captureNow();
    update();
  }
  QQuickItem::itemChange(change, data);
}

void GlassContentSource::followFrames(bool follow) {
  QObject::disconnect(_frames);
  _frames = {};
  // The glyphs may move or snap on any frame; their records follow them.
  if (follow && window())
    _frames = connect(window(), &QQuickWindow::afterAnimating, this, [this] { captureNow(); });
}

void GlassContentSource::referenceContent(bool reference) {
  QQuickItem* content = reference ? contentItem() : nullptr;
  if (content == _referenced) return;
  if (_referenced) halcyReleaseEffectRoot(_referenced);
  _referenced = content;
  if (_referenced) halcyHoldEffectRoot(_referenced);
}

void GlassContentSource::releaseResources() {
  scheduleCleanup();
}

void GlassContentSource::invalidateSceneGraph() {
  delete _provider;
  _provider = nullptr;
}

void GlassContentSource::scheduleCleanup() {
  if (!_provider) return;
  if (window()) {
    window()->scheduleRenderJob(new ProviderCleanup(_provider),
                                QQuickWindow::BeforeSynchronizingStage);
  } else {
    _provider->deleteLater();
  }
  _provider = nullptr;
}

}  // namespace halcy
