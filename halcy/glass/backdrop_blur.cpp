#include "halcy/glass/backdrop_blur.h"

#include "halcy/glass/blur_pass.h"

#include "halcy/glass/glass_frame.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qsgadaptationlayer_p.h>
#include <QtQuick/private/qsgcontext_p.h>
#include <QMatrix4x4>
#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QVector2D>
#include <QVector4D>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace halcy {

namespace {

// Reach of the blur beyond the box, in sigmas: what the Gaussian still weighs.
constexpr double kReach = 3;
// The backdrop layer's longest side, in texels.
constexpr int kMaximumTexture = 4096;

QVector4D premultiplied(QColor color) {
  const float a = color.alphaF();
  return {color.redF() * a, color.greenF() * a, color.blueF() * a, a};
}

// A quad whose second attribute runs over `local` while its corners sit on `box`.
void setQuad(QSGGeometry* geometry, const QRectF& box, const QRectF& local) {
  QSGGeometry::TexturedPoint2D* v = geometry->vertexDataAsTexturedPoint2D();
  auto f = [](double x) { return static_cast<float>(x); };
  v[0].set(f(box.left()), f(box.top()), f(local.left()), f(local.top()));
  v[1].set(f(box.left()), f(box.bottom()), f(local.left()), f(local.bottom()));
  v[2].set(f(box.right()), f(box.top()), f(local.right()), f(local.top()));
  v[3].set(f(box.right()), f(box.bottom()), f(local.right()), f(local.bottom()));
}

// Where a node sits in the scene: the product of the transforms above it.
QMatrix4x4 sceneMatrixOf(const QSGNode* node) {
  QMatrix4x4 matrix;
  for (; node; node = node->parent()) {
    if (node->type() == QSGNode::TransformNodeType)
      matrix = static_cast<const QSGTransformNode*>(node)->matrix() * matrix;
  }
  return matrix;
}

// The item's box on the render thread. It owns the two layers: the backdrop cut around the box,
// and that blurred along rows. The final, vertical pass is this node's own material.
class BackdropBlurNode : public QSGGeometryNode {
 public:
  BackdropBlurNode(QSGRenderContext* context, std::shared_ptr<std::atomic<int>> renders)
      : _geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4),
        _renders(std::move(renders)),
        _backdropLayer(halcyCaptureLayer(context, true)),
        _rowsLayer(halcyCaptureLayer(context, true)),
        _rowsRoot(new QSGRootNode) {
    setFlag(UsePreprocess);
    _geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
    setGeometry(&_geometry);
    setMaterial(&_material);

    auto* rows = new QSGGeometryNode;
    _rowsGeometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4);
    _rowsGeometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
    rows->setGeometry(_rowsGeometry);
    rows->setFlag(OwnsGeometry);
    _rowsMaterial = new BlurPassMaterial;
    _rowsMaterial->pass.texture = _backdropLayer;
    rows->setMaterial(_rowsMaterial);
    rows->setFlag(OwnsMaterial);
    _rowsRoot->appendChildNode(rows);
    _rowsNode = rows;
    _rowsLayer->setItem(_rowsRoot);
  }

  ~BackdropBlurNode() override {
    // The layers' renderers hold the roots; let them go first.
    delete _rowsLayer;
    delete _backdropLayer;
    delete _rowsRoot;
  }

  struct Sync {
    QSGNode* backdrop = nullptr;  // the backdrop item's node; null: the colour alone
    QSizeF size;
    QColor fill;
    QColor base;
    double radius = 0;
    double sigma = 0;
    double dpr = 1;
  };

  // With the GUI thread blocked: what the item says. Nothing renders here; the backdrop's own
  // nodes may not be synced yet.
  void sync(const Sync& sync, QSGTexture* none) {
    _none = none;
    if (sync.backdrop != _backdrop) {
      _backdrop = sync.backdrop;
      _backdropLayer->setItem(_backdrop);
      _rect = {};
    }
    if (sync.size != _size) {
      _size = sync.size;
      const QRectF box(QPointF(0, 0), _size);
      setQuad(&_geometry, box, box);
      markDirty(DirtyGeometry);
    }
    _look = sync;
    if (sync.dpr != _dpr) {
      _dpr = sync.dpr;
      _backdropLayer->setDevicePixelRatio(_dpr);
      _rect = {};
    }
  }

  // Before each frame, after the sync: the layers render here, before the frame's own pass.
  void preprocess() override { prepare(); }

 private:
  // The final pass's numbers; with a backdrop, renders the layers it needs first.
  void prepare() {
    BlurPass pass;
    pass.fill = premultiplied(_look.fill);
    pass.size = QVector2D(_size.width(), _size.height());
    pass.radius = static_cast<float>(std::max(0.0, _look.radius));
    pass.texture = _none;
    const QMatrix4x4 scene = sceneMatrixOf(this);
    const double scale = std::sqrt(std::abs(scene.toTransform().determinant()));
    pass.pixel = static_cast<float>(1 / std::max(1e-6, _dpr * scale));
    if (_backdrop && !_size.isEmpty()) blur(scene, pass);
    if (pass != _material.pass) {
      _material.pass = pass;
      markDirty(DirtyMaterial);
    }
  }

  void blur(const QMatrix4x4& scene, BlurPass& pass) {
    bool invertible = false;
    const QTransform toBackdrop =
        scene.toTransform() * sceneMatrixOf(_backdrop).toTransform().inverted(&invertible);
    if (!invertible) return;
    const double reach = kReach * _look.sigma;
    const QRectF around =
        toBackdrop.mapRect(QRectF(QPointF(0, 0), _size).adjusted(-reach, -reach, reach, reach));
    // Whole texels, so that a box moving by a fraction of one does not shimmer.
    double dpr = _dpr;
    if (std::max(around.width(), around.height()) * dpr > kMaximumTexture)
      dpr = kMaximumTexture / std::max(around.width(), around.height());
    const QRectF rect(
        QPointF(std::floor(around.left() * dpr) / dpr, std::floor(around.top() * dpr) / dpr),
        QPointF(std::ceil(around.right() * dpr) / dpr, std::ceil(around.bottom() * dpr) / dpr));
    const QSize texels(std::max(1, qRound(rect.width() * dpr)),
                       std::max(1, qRound(rect.height() * dpr)));
    if (rect != _rect || texels != _texels) {
      _rect = rect;
      _texels = texels;
      _backdropLayer->setRect(rect);
      _backdropLayer->setSize(texels);
      _rowsLayer->setRect(QRectF(QPointF(0, 0), QSizeF(texels)));
      _rowsLayer->setSize(texels);
      setQuad(_rowsGeometry, QRectF(QPointF(0, 0), QSizeF(texels)), QRectF(0, 0, 1, 1));
      _rowsNode->markDirty(DirtyGeometry);
    }
    // The layer's box back in this item's units: where the texture lies under the quad.
    const QRectF local = toBackdrop.inverted().mapRect(rect);
    if (local.isEmpty()) return;

    BlurPass rows;
    rows.texture = _backdropLayer;
    // In quarter texels: a squeezing box would otherwise blur its rows again on every frame for
    // a change no eye sees.
    rows.sigma =
        static_cast<float>(std::round(_look.sigma * texels.width() / local.width() * 4) / 4);
    rows.texel = QVector2D(1.0f / static_cast<float>(texels.width()), 0);
    rows.uvRect = QVector4D(0, 0, 1, 1);
    if (rows != _rowsMaterial->pass) {
      _rowsMaterial->pass = rows;
      _rowsNode->markDirty(DirtyMaterial);
    }
    if (_backdropLayer->updateTexture()) {
      _renders->fetch_add(1);
      _rowsLayer->markDirtyTexture();
    }
    _rowsLayer->updateTexture();

    pass.texture = _rowsLayer;
    pass.sigma = static_cast<float>(_look.sigma * texels.height() / local.height());
    pass.texel = QVector2D(0, 1.0f / static_cast<float>(texels.height()));
    pass.uvRect =
        QVector4D(static_cast<float>(local.left()), static_cast<float>(local.top()),
                  static_cast<float>(1 / local.width()), static_cast<float>(1 / local.height()));
    pass.base = premultiplied(_look.base);
  }

  QSGGeometry _geometry;
  BlurPassMaterial _material;
  std::shared_ptr<std::atomic<int>> _renders;
  QSGLayer* _backdropLayer;
  QSGLayer* _rowsLayer;
  QSGRootNode* _rowsRoot;
  QSGGeometryNode* _rowsNode = nullptr;
  QSGGeometry* _rowsGeometry = nullptr;
  BlurPassMaterial* _rowsMaterial = nullptr;
  QSGTexture* _none = nullptr;
  QSGNode* _backdrop = nullptr;
  QSizeF _size;
  Sync _look;
  double _dpr = 0;
  QRectF _rect;
  QSize _texels;
};

// The blur node and the texture it shows without a backdrop, under one parent.
class BackdropBlurRoot : public QSGNode {
 public:
  BackdropBlurRoot(QSGRenderContext* context, std::shared_ptr<std::atomic<int>> renders,
                   QSGTexture* none)
      : blur(new BackdropBlurNode(context, std::move(renders))), none(none) {
    appendChildNode(blur);
  }
  ~BackdropBlurRoot() override { delete none; }

  BackdropBlurNode* blur;
  QSGTexture* none;
};

}  // namespace

HalcyBackdropBlur::HalcyBackdropBlur(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

HalcyBackdropBlur::~HalcyBackdropBlur() {
  releaseBackdrop();
}

void HalcyBackdropBlur::setBackdrop(QQuickItem* backdrop) {
  if (backdrop == _backdrop) return;
  releaseBackdrop();
  _backdrop = backdrop;
  if (backdrop) {
    // Gives the backdrop a root node of its own for the layer to render from.
    QQuickItemPrivate::get(backdrop)->refFromEffectItem(false);
    connect(backdrop, &QObject::destroyed, this, [this] {
      update();
      Q_EMIT backdropChanged();
    });
  }
  update();
  Q_EMIT backdropChanged();
}

void HalcyBackdropBlur::releaseBackdrop() {
  if (!_backdrop) return;
  disconnect(_backdrop, &QObject::destroyed, this, nullptr);
  QQuickItemPrivate::get(_backdrop)->derefFromEffectItem(false);
}

void HalcyBackdropBlur::setColor(QColor color) {
  if (color == _color) return;
  _color = color;
  update();
  Q_EMIT appearanceChanged();
}

void HalcyBackdropBlur::setRadius(double radius) {
  if (radius == _radius) return;
  _radius = radius;
  update();
  Q_EMIT appearanceChanged();
}

void HalcyBackdropBlur::setSigma(double sigma) {
  sigma = std::max(0.0, sigma);
  if (sigma == _sigma) return;
  _sigma = sigma;
  update();
  Q_EMIT appearanceChanged();
}

QQuickItem* HalcyBackdropBlur::usableBackdrop() const {
  QQuickItem* backdrop = _backdrop;
  if (!backdrop || backdrop->window() != window()) return nullptr;
  if (backdrop == this || backdrop->isAncestorOf(this)) return nullptr;
  return backdrop;
}

void HalcyBackdropBlur::paint(QPainter* painter) {
  const QRectF box = boundingRect();
  const double radius = std::clamp(_radius, 0.0, std::min(box.width(), box.height()) / 2);
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(HalcyRoundedRect::fromRect(box, radius).path(), _color);
}

QSGNode* HalcyBackdropBlur::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) {
  const QSGRendererInterface* renderer = window()->rendererInterface();
  if (!QSGRendererInterface::isApiRhiBased(renderer->graphicsApi())) {
    _blurring = false;
    return QQuickPaintedItem::updatePaintNode(oldNode, data);
  }
  auto* root = static_cast<BackdropBlurRoot*>(oldNode);
  if (!root) {
    QImage clear(1, 1, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    root = new BackdropBlurRoot(QQuickItemPrivate::get(this)->sceneGraphRenderContext(),
                                _backdropRenders, window()->createTextureFromImage(clear));
  }
  QQuickItem* backdrop = usableBackdrop();
  BackdropBlurNode::Sync sync;
  sync.backdrop = backdrop ? QQuickItemPrivate::get(backdrop)->itemNode() : nullptr;
  sync.size = size();
  sync.fill = _color;
  sync.base = window()->color();
  sync.radius = _radius;
  sync.sigma = _sigma;
  sync.dpr = window()->effectiveDevicePixelRatio();
  root->blur->sync(sync, root->none);
  _blurring = backdrop != nullptr && _sigma > 0;
  return root;
}

void HalcyBackdropBlur::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) update();
}

}  // namespace halcy
