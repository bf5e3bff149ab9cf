#pragma once

#include "halcy/glass/glass_channel.h"
#include "halcy/liquid/liquid_glass_layer.h"
#include "halcy/liquid_tier/lens_clip.h"
#include "halcy/liquid_tier/liquid_composition.h"
#include "halcy/live/live_binding.h"
#include "halcy/live/live_stack.h"

#include <QPointer>
#include <QQuickPaintedItem>

#include <any>
#include <memory>
#include <optional>
#include <vector>

namespace halcy {

class GlassContentSnapshot;

// A flat rounded box with its shadows, following a live decoration: the liquid tier's plain
// fills (no shadows) and the platters under resting floating surfaces. Placed at the shape's
// outer rectangle grown by margin, so that the shadows have room. Painted with QPainter, so it
// draws on every scene graph.
class HalcyLiquidFlatBox : public QQuickPaintedItem {
  Q_OBJECT

 public:
  explicit HalcyLiquidFlatBox(QQuickItem* parent = nullptr);

  void bind(std::shared_ptr<HalcyValueListenable<HalcyPlatterDecoration>> decoration,
            double margin);
  const HalcyPlatterDecoration& decoration() const { return _decoration; }
  int repaints() const { return _repaints; }
  void paint(QPainter* painter) override;

  // Room around a shape for these shadows.
  static double marginFor(const std::vector<HalcyBoxShadow>& shadows);

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void setDecoration(const HalcyPlatterDecoration& decoration);

  std::shared_ptr<HalcyValueListenable<HalcyPlatterDecoration>> _source;
  HalcyLiveBinding _binding;
  HalcyPlatterDecoration _decoration;
  double _margin = 0;
  int _repaints = 0;
};

// A fused body's flat companions on the liquid tier, following a live record: the body's
// shadow around the glass, or the whole body flat when its outline carries no field to draw
// glass from.
struct HalcyLiquidBodyPaint {
  HalcyPathPtr outline;
  QColor fill = Qt::transparent;
  std::vector<HalcyBoxShadow> shadows;
  double opacity = 1;
  HalcyPathPtr cover;
  bool operator==(const HalcyLiquidBodyPaint&) const = default;
};

class HalcyLiquidBodyBox : public QQuickPaintedItem {
  Q_OBJECT

 public:
  explicit HalcyLiquidBodyBox(QQuickItem* parent = nullptr);

  void bind(std::shared_ptr<HalcyValueListenable<HalcyLiquidBodyPaint>> paint);
  const HalcyLiquidBodyPaint& bodyPaint() const { return _paint; }
  void paint(QPainter* painter) override;
  // What the paint can touch, in the parent's coordinates: the outline and its shadow, out to
  // whole device pixels and within the parent. The box covers only that.
  static QRectF areaOf(const HalcyLiquidBodyPaint& paint, double dpr, QSizeF within);

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void place();

  std::shared_ptr<HalcyValueListenable<HalcyLiquidBodyPaint>> _source;
  HalcyLiveBinding _binding;
  HalcyLiquidBodyPaint _paint;
  QRectF _area;
  QMetaObject::Connection _parentResized[2];
};

// The views of a glass frame on the liquid tier, built once per structure: flat
// fills, the separate glass, fused bodies, platters, the content cut away under a lifted lens,
// and each lifted floating surface's own glass. Every per-frame value is a pick of the channel,
// so a pushed frame moves and restyles the views without a rebuild; a frame whose composition
// differs (part counts, platter or lift flags, kinds) builds them anew.
class HalcyLiquidLayerView : public QQuickItem {
  Q_OBJECT

 public:
  explicit HalcyLiquidLayerView(QQuickItem* parent = nullptr);
  ~HalcyLiquidLayerView() override;

  // The content (the control's labels) is reparented into the view; the channel outlives it.
  // Layer mode draws the whole frame; surface mode its first surface alone, in the surface's
  // own coordinates; body mode the frame's surfaces fused in its outline.
  void setSource(HalcyGlassChannel* channel, const GlassBuiltInPainter& painter,
                 QQuickItem* content = nullptr, HalcyGlassMode mode = HalcyGlassMode::layer);

  // Every glass layer of the view also bends what is drawn under from up to its plane.
  void setBeneathFrom(QQuickItem* from);
  // Where the glass may come to lie before it rests: each glass layer's capture covers it.
  void setCaptureExtent(const QRectF& extent);

  HalcyLiveStack* stack() const { return _stack; }
  const HalcyLiquidComposition& composition() const { return _composition; }
  // The stack's child built for the entry of that keep key, or none.
  QQuickItem* viewOf(const HalcyKeepKey& key) const;
  int rebuilds() const { return _rebuilds; }
  // The content's capture under a lifted lens, kept across rebuilds.
  GlassContentSnapshot* snapshot() const { return _snapshot; }

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void pushed();
  void build();
  QQuickItem* buildEntry(const HalcyLiquidEntry& entry);
  // The body's shadow (kept as "body shadow" with the key's index) and its glass under key;
  // without a field to draw glass from, the body drawn flat.
  void buildBody(const std::function<HalcyGlassLayerParts::Body(const HalcyGlassFrame&)>& group,
                 HalcyLiquidRead read, const HalcyKeepKey& key);
  LiquidGlassLayer* glassLayer(
      std::function<std::vector<HalcyGlassSurface>(const HalcyGlassFrame&)> surfaces,
      HalcyLiquidRead read, std::optional<std::function<double(const HalcyGlassSurface&)>> shrink,
      double rim, bool exact, bool shadows,
      std::optional<std::function<LiquidField(const HalcyGlassFrame&)>> field,
      std::optional<std::function<bool(const HalcyGlassFrame&)>> joins);
  template <typename T>
  HalcyValueListenable<T>* hold(std::shared_ptr<HalcyValueListenable<T>> pick) {
    _held.push_back(pick);
    return pick.get();
  }

  QPointer<QQuickItem> _content;
  QPointer<QQuickItem> _beneathFrom;
  QRectF _captureExtent;
  GlassContentSnapshot* _snapshot;
  HalcyGlassChannel* _channel = nullptr;
  GlassBuiltInPainter _painter;
  HalcyGlassMode _mode = HalcyGlassMode::layer;
  std::optional<HalcyStructureKey> _structure;
  HalcyLiveBinding _pushes;
  HalcyLiveStack* _stack = nullptr;
  // Where the entry being built goes: the stack, or the part beneath a lifted glass.
  HalcyLiveStack* _into = nullptr;
  HalcyLiquidComposition _composition;
  std::vector<HalcyGlassKind> _kinds;
  std::vector<std::pair<HalcyKeepKey, QPointer<QQuickItem>>> _views;
  // The picks the views read: they live as long as the views built on them.
  std::vector<std::any> _held;
  int _rebuilds = 0;
};

}  // namespace halcy
