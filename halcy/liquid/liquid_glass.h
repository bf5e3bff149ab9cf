#pragma once

#include "halcy/liquid/glass_shadow_caster.h"

#include "halcy/glass/glass_frame.h"
#include "halcy/liquid/geometry_records.h"
#include "halcy/liquid/liquid_appearance.h"
#include "halcy/liquid/liquid_settings.h"
#include "halcy/live/listenable.h"
#include "halcy/live/live_binding.h"

#include <QtQml/qqmlregistration.h>
#include <QMatrix4x4>
#include <QQuickItem>

#include <optional>
#include <vector>

namespace halcy {

class GeometryRenderLink;
class LiquidGlassLayer;

// One frame of a glass shape: its outline, look, shadows, and whether it takes part at all.
struct LiquidGlassShapeFrame {
  LiquidShape shape = LiquidShape::roundedRectangle(0);
  LiquidGlassAppearance appearance;
  std::vector<HalcyBoxShadow> shadows;
  bool present = true;
  bool operator==(const LiquidGlassShapeFrame&) const = default;
};

enum class LiquidGlassGeometryState { needsUpdate, mightNeedUpdate, updated };

// A factor every glass shape below multiplies its visibility by.
class LiquidGlassVisibility : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double factor READ factor WRITE setFactor NOTIFY factorChanged)

 public:
  explicit LiquidGlassVisibility(QQuickItem* parent = nullptr) : QQuickItem(parent) {}
  double factor() const { return _factor; }
  void setFactor(double factor);
  // The nearest scope's factor above the item; 1 without one.
  static double of(const QQuickItem* item);

 Q_SIGNALS:
  void factorChanged();

 private:
  double _factor = 1;
};

// A glass shape placed anywhere below a glass layer. It draws nothing itself: it keeps its
// geometry in its own coordinates, cached and versioned, for the layer to collect each frame.
class LiquidGlass : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit LiquidGlass(QQuickItem* parent = nullptr);
  ~LiquidGlass() override;

  // Follows the frames of a live value without rebuilding; none stops following.
  void bindFrame(HalcyValueListenable<LiquidGlassShapeFrame>* frames);
  void setFrame(const LiquidGlassShapeFrame& frame);

  bool present() const { return _present; }
  const LiquidShape& shape() const { return _shape; }
  const LiquidGlassAppearance& appearance() const { return _appearance; }
  const std::vector<HalcyBoxShadow>& shadows() const { return _shadows; }
  const LiquidGlassSettings& settings() const { return _settings; }
  double shapeDevicePixelRatio() const { return _dpr; }
  // The appearance's visibility clamped to 0..1, as the shadows read it.
  double shadowVisibility() const;
  // The box grown to cover the shadows.
  QRectF shadowBounds() const;
  const GlassShadowCaster& shadowCaster() const { return _shadowCaster; }

  LiquidGlassLayer* layer() const { return _layer; }
  GeometryRenderLink* renderLink() const { return _link; }
  LiquidGlassGeometryState geometryState() const { return _state; }
  void setGeometryState(LiquidGlassGeometryState state) { _state = state; }
  const GeometryCachePtr& geometryCache() const { return _cache; }

  void markGeometryNeedsUpdate(bool force = false);
  GeometryCachePtr maybeRebuildGeometry();
  struct TransformPoll {
    bool changed = false;
    std::optional<QMatrix4x4> transform;
  };
  TransformPoll pollRelativeTransforms(QQuickItem* layer);

  // Setters the frame and the layer drive; each compares first.
  void setPresent(bool present);
  void setShape(const LiquidShape& shape);
  void setSettings(const LiquidGlassSettings& settings);
  void setAppearance(const LiquidGlassAppearance& appearance);
  void setShadows(std::vector<HalcyBoxShadow> shadows);
  void setShapeDevicePixelRatio(double dpr);
  void setRenderLink(GeometryRenderLink* link);

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void applyFrame();
  void findLayer();
  void attachToLayer(LiquidGlassLayer* layer);
  void requestLayerFrame();
  bool attached() const { return window() != nullptr; }

  HalcyValueListenable<LiquidGlassShapeFrame>* _frames = nullptr;
  std::optional<LiquidGlassShapeFrame> _frameValue;
  HalcyLiveBinding _binding;
  QMetaObject::Connection _layerSettings;
  QMetaObject::Connection _layerGone;
  QMetaObject::Connection _visibilityFactor;

  LiquidGlassLayer* _layer = nullptr;
  GeometryRenderLink* _link = nullptr;
  bool _present = false;
  LiquidShape _shape = LiquidShape::roundedRectangle(0);
  LiquidGlassAppearance _appearance;
  // Whether the shape or the appearance was set since the geometry cache was made from them.
  bool _shapeSet = true;
  bool _appearanceSet = true;
  std::vector<HalcyBoxShadow> _shadows;
  LiquidGlassSettings _settings;
  double _dpr = 1;
  LiquidGlassGeometryState _state = LiquidGlassGeometryState::needsUpdate;
  GeometryCachePtr _cache;
  int _versionCounter = 0;
  std::optional<QMatrix4x4> _lastRelativeTransform;
  GlassShadowCaster _shadowCaster;
  // The shadows' picture and what it was drawn for.
  struct ShadowKey {
    QSizeF size;
    LiquidShape shape = LiquidShape::roundedRectangle(0);
    std::vector<HalcyBoxShadow> shadows;
    double visibility = 0;
    double scale = 0;
    bool operator==(const ShadowKey&) const = default;
  };
  std::optional<ShadowKey> _shadowKey;
};

}  // namespace halcy
