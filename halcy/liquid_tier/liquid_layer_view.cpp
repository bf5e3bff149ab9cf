#include "halcy/liquid_tier/liquid_layer_view.h"

#include "halcy/glass/glass_body_shadow.h"
#include "halcy/glass/glass_flat_nodes.h"
#include "halcy/glass/glass_outline.h"
#include "halcy/liquid/glass_content_source.h"
#include "halcy/liquid/liquid_glass.h"
#include "halcy/liquid_tier/content_copy.h"
#include "halcy/liquid_tier/liquid_mapping.h"
#include "halcy/tab_bar/tab_row_cut.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

using Selector = std::function<std::vector<HalcyGlassSurface>(const HalcyGlassFrame&)>;

// A view may hear of a frame before its layer view has rebuilt for the frame's new structure;
// it then reads an empty surface, and the rebuild replaces it within the same notification.
const HalcyGlassSurface& surfaceAt(const std::vector<HalcyGlassSurface>& list, int index) {
  static const HalcyGlassSurface none;
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : none;
}

std::vector<HalcyGlassKind> kindsOf(const HalcyGlassFrame& frame) {
  const HalcyGlassLayerParts& parts = halcyLiquidParts(frame);
  std::vector<HalcyGlassKind> kinds;
  for (const auto& surface : parts.body()) kinds.push_back(surface.kind);
  for (const auto& surface : parts.floating) kinds.push_back(surface.kind);
  return kinds;
}

LiquidGlassLayer::Read readOf(HalcyLiquidRead read) {
  switch (read) {
    case HalcyLiquidRead::own:
      return LiquidGlassLayer::Read::Own;
    case HalcyLiquidRead::lifted:
      return LiquidGlassLayer::Read::Lifted;
    case HalcyLiquidRead::plane:
      break;
  }
  return LiquidGlassLayer::Read::Plane;
}

// Items learn of their window from their parent only once constructed: a parent given to the
// constructor would leave their live bindings detached. The parent owns them too.
template <typename Item>
Item* adopt(Item* item, QQuickItem* parent) {
  item->setParent(parent);
  item->setParentItem(parent);
  return item;
}

constexpr HalcyLivePositioned kFill{0, 0, 0, 0, std::nullopt, std::nullopt};

}  // namespace

HalcyLiquidFlatBox::HalcyLiquidFlatBox(QQuickItem* parent) : QQuickPaintedItem(parent) {}

double HalcyLiquidFlatBox::marginFor(const std::vector<HalcyBoxShadow>& shadows) {
  double margin = 0;
  for (const HalcyBoxShadow& shadow : shadows) {
    const double reach = shadow.blurRadius + std::max(shadow.spreadRadius, 0.0) +
                         std::max(std::abs(shadow.offset.x()), std::abs(shadow.offset.y()));
    margin = std::max(margin, reach);
  }
  return std::ceil(margin);
}

void HalcyLiquidFlatBox::bind(
    std::shared_ptr<HalcyValueListenable<HalcyPlatterDecoration>> decoration, double margin) {
  _source = std::move(decoration);
  _margin = margin;
  HalcyListenable* live = _source && !_source->isFixed() ? _source.get() : nullptr;
  _binding.bindLive(live, [this] {
    if (_source) setDecoration(_source->value());
  });
  _binding.setAttached(window() != nullptr);
}

void HalcyLiquidFlatBox::setDecoration(const HalcyPlatterDecoration& decoration) {
  if (decoration == _decoration) return;
  _decoration = decoration;
  ++_repaints;
  update();
}

void HalcyLiquidFlatBox::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) _binding.setAttached(data.window != nullptr);
  QQuickPaintedItem::itemChange(change, data);
}

void HalcyLiquidFlatBox::paint(QPainter* painter) {
  const HalcyRoundedRect shape = _decoration.shape.shifted({_margin, _margin});
  auto path = std::make_shared<const QPainterPath>(shape.path());
  painter->setRenderHint(QPainter::Antialiasing);
  if (!_decoration.shadows.empty()) {
    const double scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // The flat tier's shadow picture: the same blur on both tiers.
    if (auto shadow = halcyFlatShadow(path, _decoration.shadows, 1, nullptr, scale, nullptr)) {
      painter->drawImage(shadow->rect, *shadow->image);
    }
  }
  if (_decoration.color.alpha() > 0) painter->fillPath(*path, _decoration.color);
}

HalcyLiquidBodyBox::HalcyLiquidBodyBox(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void HalcyLiquidBodyBox::bind(std::shared_ptr<HalcyValueListenable<HalcyLiquidBodyPaint>> paint) {
  _source = std::move(paint);
  HalcyListenable* live = _source && !_source->isFixed() ? _source.get() : nullptr;
  _binding.bindLive(live, [this] {
    if (!_source) return;
    HalcyLiquidBodyPaint next = _source->value();
    if (next == _paint) return;
    _paint = std::move(next);
    place();
    update();
  });
  _binding.setAttached(window() != nullptr);
}

QRectF HalcyLiquidBodyBox::areaOf(const HalcyLiquidBodyPaint& paint, double dpr, QSizeF within) {
  if (!paint.outline || !(dpr > 0)) return {};
  QRectF reach = paint.outline->boundingRect();
  const auto cover =
      paint.cover ? std::optional<QRectF>(paint.cover->boundingRect()) : std::nullopt;
  if (auto plan = halcyBodyShadowPlan(reach, paint.shadows, paint.opacity, cover))
    reach = reach.united(plan->clipRect);
  // Whole device pixels, one more for the antialiased edge, so that the picture is the one a
  // box over the whole parent would draw, moved by whole pixels.
  const QRect device = QRectF(reach.topLeft() * dpr, reach.size() * dpr)
                           .toAlignedRect()
                           .adjusted(-1, -1, 1, 1)
                           .intersected(QRectF(QPointF(), within * dpr).toAlignedRect());
  if (device.isEmpty()) return {};
  return QRectF(QPointF(device.topLeft()) / dpr, QSizeF(device.size()) / dpr);
}

// A moving menu repaints its body every frame: a box as large as the layer would clear, upload
// and blend the whole window each time.
void HalcyLiquidBodyBox::place() {
  const double dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  const QSizeF within = parentItem() ? parentItem()->size() : size();
  _area = areaOf(_paint, dpr, within);
  setPosition(_area.topLeft());
  setSize(_area.size());
}

void HalcyLiquidBodyBox::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) _binding.setAttached(data.window != nullptr);
  QQuickPaintedItem::itemChange(change, data);
  if (change == ItemParentHasChanged) {
    // The parent's edges clip what it draws.
    QObject::disconnect(_parentResized[0]);
    QObject::disconnect(_parentResized[1]);
    if (data.item) {
      _parentResized[0] = connect(data.item, &QQuickItem::widthChanged, this, [this] { place(); });
      _parentResized[1] = connect(data.item, &QQuickItem::heightChanged, this, [this] { place(); });
    }
  }
  if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged ||
      change == ItemParentHasChanged)
    place();
}

void HalcyLiquidBodyBox::paint(QPainter* painter) {
  if (!_paint.outline) return;
  painter->translate(-_area.topLeft());
  painter->setRenderHint(QPainter::Antialiasing);
  const double scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
  if (auto shadow = halcyFlatShadow(_paint.outline, _paint.shadows, _paint.opacity, _paint.cover,
                                    scale, nullptr)) {
    painter->drawImage(shadow->rect, *shadow->image);
  }
  if (_paint.fill.alpha() > 0) painter->fillPath(*_paint.outline, _paint.fill);
}

HalcyLiquidLayerView::HalcyLiquidLayerView(QQuickItem* parent)
    : QQuickItem(parent), _snapshot(new GlassContentSnapshot(this)) {}

HalcyLiquidLayerView::~HalcyLiquidLayerView() {
  _pushes.bindLive(nullptr, {}, false);
  // The views go before the picks they read.
  delete _stack;
  _held.clear();
}

void HalcyLiquidLayerView::setSource(HalcyGlassChannel* channel, const GlassBuiltInPainter& painter,
                                     QQuickItem* content, HalcyGlassMode mode) {
  _channel = channel;
  _painter = painter;
  _content = content;
  _mode = mode;
  build();
  _pushes.bindLive(
      channel, [this] { pushed(); }, false);
  _pushes.setAttached(true);
}

void HalcyLiquidLayerView::setBeneathFrom(QQuickItem* from) {
  _beneathFrom = from;
  for (const auto& [key, view] : _views) {
    if (auto* layer = qobject_cast<LiquidGlassLayer*>(view.data())) layer->setBeneathFrom(from);
  }
}

void HalcyLiquidLayerView::setCaptureExtent(const QRectF& extent) {
  _captureExtent = extent;
  for (const auto& [key, view] : _views) {
    if (auto* layer = qobject_cast<LiquidGlassLayer*>(view.data())) layer->setCaptureExtent(extent);
  }
}

QQuickItem* HalcyLiquidLayerView::viewOf(const HalcyKeepKey& key) const {
  for (const auto& [kept, view] : _views) {
    if (kept == key) return view;
  }
  return nullptr;
}

void HalcyLiquidLayerView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (_stack) _stack->setSize(newGeometry.size());
}

void HalcyLiquidLayerView::pushed() {
  if (!_channel) return;
  const HalcyGlassFrame& frame = *_channel->frame();
  if (_mode != HalcyGlassMode::layer) {
    if (_painter.structureOf(_mode, frame, false) != _structure) build();
    return;
  }
  const HalcyLiquidComposition next = halcyLiquidComposition(frame, _content != nullptr);
  if (next.entries != _composition.entries || kindsOf(frame) != _kinds) build();
}

void HalcyLiquidLayerView::build() {
  if (_content) _content->setParentItem(this);
  delete _stack;
  _views.clear();
  _held.clear();
  _stack = nullptr;
  if (!_channel) return;
  const HalcyGlassFrame& frame = *_channel->frame();
  _stack = new HalcyLiveStack;
  _stack->setSize(size());
  _stack->bind(_channel);
  adopt(_stack, this);
  _into = _stack;
  ++_rebuilds;
  if (_mode == HalcyGlassMode::surface || _mode == HalcyGlassMode::fill) {
    _structure = _painter.structureOf(_mode, frame, false);
    const auto local = [](const HalcyGlassFrame& f) {
      return f.surfaces().empty()
                 ? std::vector<HalcyGlassSurface>{}
                 : std::vector<HalcyGlassSurface>{halcyLocalSurface(f.surfaces().front())};
    };
    _views.emplace_back(HalcyKeepKey{"surface"},
                        glassLayer(local, halcyLiquidReadFor(local(frame)), std::nullopt, 0, false,
                                   true, std::nullopt, std::nullopt));
    return;
  }
  if (_mode == HalcyGlassMode::body) {
    _structure = _painter.structureOf(_mode, frame, false);
    buildBody(
        [](const HalcyGlassFrame& f) {
          return HalcyGlassLayerParts::Body{f.surfaces(), f.outline()};
        },
        halcyLiquidReadFor(frame.surfaces()), HalcyKeepKey{"body"});
    return;
  }
  _composition = halcyLiquidComposition(frame, _content != nullptr);
  _kinds = kindsOf(frame);
  // A lifted surface's glass bends what the stack draws beneath it (the content copy too), so
  // that part of the stack is a stack of its own the glass reads: the first holds everything
  // before the first lifted glass; each further one the one before and that glass.
  const std::vector<HalcyLiquidEntry> lifted = _composition.piecesOf(HalcyLiquidPiece::glass);
  std::vector<HalcyLiveStack*> beneath(lifted.size());
  HalcyLiveStack* parent = _stack;
  for (std::size_t k = lifted.size(); k-- > 0;) {
    beneath[k] = adopt(new HalcyLiveStack, parent);
    beneath[k]->setObjectName(QStringLiteral("beneathGlass%1").arg(lifted[k].index));
    beneath[k]->setSize(size());
    beneath[k]->bind(_channel);
    parent->setPositioned(beneath[k], kFill);
    parent = beneath[k];
  }
  std::size_t glasses = 0;
  _into = beneath.empty() ? _stack : beneath.front();
  for (const HalcyLiquidEntry& entry : _composition.entries) {
    const bool glass = entry.piece == HalcyLiquidPiece::glass;
    if (glass) _into = glasses + 1 < beneath.size() ? beneath[glasses + 1] : _stack;
    QQuickItem* view = buildEntry(entry);
    if (view) _views.emplace_back(entry.keepKey, view);
    if (glass) {
      if (auto* layer = qobject_cast<LiquidGlassLayer*>(view)) layer->setBeneath(beneath[glasses]);
      ++glasses;
    }
  }
  _into = _stack;
}

void HalcyLiquidLayerView::buildBody(
    const std::function<HalcyGlassLayerParts::Body(const HalcyGlassFrame&)>& group,
    HalcyLiquidRead read, const HalcyKeepKey& key) {
  const HalcyGlassLayerParts::Body built = group(*_channel->frame());
  const HalcyGlassOutlinePtr& outline = built.outline;
  const bool glass = outline && (outline->field || outline->boxes);
  // The shadow (and, without a field, the whole body drawn flat) under the glass.
  // It places itself over what it draws.
  auto* box = adopt(new HalcyLiquidBodyBox, _into);
  box->bind(_channel->pick<HalcyLiquidBodyPaint>([group, glass](const HalcyGlassFrame& f) {
    const HalcyGlassLayerParts::Body body = group(f);
    HalcyLiquidBodyPaint paint;
    if (!body.outline || body.surfaces.empty()) return paint;
    const HalcyGlassSurface& first = body.surfaces.front();
    paint.outline = body.outline->path();
    paint.cover = body.outline->cover;
    if (glass) {
      paint.shadows = halcyLiquidShadows(first);
      paint.opacity = std::clamp(first.opacity, 0.0, 1.0);
    } else {
      paint.fill = halcyWithOpacity(first.color, first.opacity);
      paint.opacity = 0;
    }
    return paint;
  }));
  _views.emplace_back(HalcyKeepKey{"body shadow", key.index}, box);
  if (!glass) return;
  _views.emplace_back(
      key, glassLayer([group](const HalcyGlassFrame& f) { return group(f).surfaces; }, read,
                      std::nullopt, 0, outline->boxes.has_value(), false,
                      [group](const HalcyGlassFrame& f) -> LiquidField {
                        const auto current = group(f).outline;
                        if (!current || !current->field) return std::monostate{};
                        return current->field;
                      },
                      std::nullopt));
}

QQuickItem* HalcyLiquidLayerView::buildEntry(const HalcyLiquidEntry& entry) {
  const int at = entry.index;
  const bool bar = _composition.bar;
  switch (entry.piece) {
    case HalcyLiquidPiece::fill:
    case HalcyLiquidPiece::platter: {
      const bool platter = entry.piece == HalcyLiquidPiece::platter;
      const auto surfaceOf = [at, platter](const HalcyGlassFrame& f) -> const HalcyGlassSurface& {
        const HalcyGlassLayerParts& parts = halcyLiquidParts(f);
        return surfaceAt(platter ? parts.floating : parts.fills, at);
      };
      HalcyGlassSurface widest = surfaceOf(*_channel->frame());
      widest.lift = 1;  // the longest shadow a platter throws
      const double margin =
          platter ? HalcyLiquidFlatBox::marginFor(halcyLiquidShadows(widest)) : 0.0;
      auto* box = adopt(new HalcyLiquidFlatBox, _into);
      box->bind(
          _channel->pick<HalcyPlatterDecoration>([surfaceOf, platter](const HalcyGlassFrame& f) {
            const HalcyGlassSurface& s = surfaceOf(f);
            if (platter) return halcyPlatterDecoration(s);
            return HalcyPlatterDecoration{halcyWithOpacity(s.color, s.opacity), s.localShape(), {}};
          }),
          margin);
      _into->setLiveRect(box,
                         hold(_channel->pick<QRectF>([surfaceOf, margin](const HalcyGlassFrame& f) {
                           return surfaceOf(f).bounds().adjusted(-margin, -margin, margin, margin);
                         })));
      return box;
    }
    case HalcyLiquidPiece::separate:
      return glassLayer([](const HalcyGlassFrame& f) { return halcyLiquidParts(f).surfaces; },
                        entry.read, std::nullopt, 0, false, true, std::nullopt,
                        [](const HalcyGlassFrame& f) { return halcyLiquidParts(f).fills.empty(); });
    case HalcyLiquidPiece::fused:
      buildBody(
          [at](const HalcyGlassFrame& f) {
            const auto& bodies = halcyLiquidParts(f).bodies;
            return at < static_cast<int>(bodies.size()) ? bodies[at] : HalcyGlassLayerParts::Body{};
          },
          entry.read, entry.keepKey);
      return nullptr;
    case HalcyLiquidPiece::content: {
      if (_composition.lenses.empty()) {
        _content->setParentItem(_into);
        _into->setPositioned(_content, kFill);
        return _content;
      }
      // The cut and the lens's copy draw from one capture of the content, rendered again only when
      // the content changes; the snapshot outlives rebuilds.
      auto* source = adopt(new GlassContentSource, _into);
      _into->setPositioned(source, kFill);
      source->setChild(_content);
      const auto fit = [source, content = _content] {
        if (content) content->setSize(source->size());
      };
      fit();
      QObject::connect(source, &QQuickItem::widthChanged, source, fit);
      QObject::connect(source, &QQuickItem::heightChanged, source, fit);
      source->setSnapshot(_snapshot);
      source->setCapture(true);
      // Under the lifted lens the content is cut away; the cut follows the lens's rect.
      auto* cut = new HalcyTabRowCut(source->contentItem(), false, _into);
      cut->setPicture(source);
      _into->setPositioned(cut, kFill);
      const std::vector<int> lenses = _composition.lenses;
      auto rects = _channel->pick<HalcyLensRects>([lenses](const HalcyGlassFrame& f) {
        return HalcyLensRects{halcyLiquidLenses(f, lenses)};
      });
      auto changes = std::make_shared<HalcyChanges<HalcyLensRects>>(
          *rects, [rects] { return rects->value(); });
      const auto reclip = [cut = QPointer<HalcyTabRowCut>(cut), rects] {
        const auto value = rects->value();
        if (cut && !value.rects.empty()) cut->setLens(value.rects.front());
      };
      reclip();
      changes->addListener(reclip);
      _held.push_back(rects);
      _held.push_back(changes);
      return cut;
    }
    case HalcyLiquidPiece::copy: {
      auto* copy = adopt(
          new HalcyGlassContentCopy(
              _snapshot, _channel->pick<HalcyGlassCopyFrame>([at, bar](const HalcyGlassFrame& f) {
                return halcyGlassCopyFrame(f, at, bar);
              })),
          _into);
      _into->setPositioned(copy, kFill);
      return copy;
    }
    case HalcyLiquidPiece::glass:
      return glassLayer(
          [at](const HalcyGlassFrame& f) {
            return std::vector<HalcyGlassSurface>{surfaceAt(halcyLiquidParts(f).floating, at)};
          },
          entry.read, [bar](const HalcyGlassSurface& s) { return halcyLiquidShrinkOf(s, bar); },
          entry.rim, false, true, std::nullopt, std::nullopt);
  }
  return nullptr;
}

LiquidGlassLayer* HalcyLiquidLayerView::glassLayer(
    Selector surfaces, HalcyLiquidRead read,
    std::optional<std::function<double(const HalcyGlassSurface&)>> shrink, double rim, bool exact,
    bool shadows, std::optional<std::function<LiquidField(const HalcyGlassFrame&)>> field,
    std::optional<std::function<bool(const HalcyGlassFrame&)>> joins) {
  const GlassBuiltInPainter painter = _painter;
  const std::vector<HalcyGlassSurface> current = surfaces(*_channel->frame());
  auto* layer = adopt(new LiquidGlassLayer, _into);
  _into->setPositioned(layer, kFill);
  layer->setRead(readOf(read));
  layer->setBeneathFrom(_beneathFrom);
  layer->setCaptureExtent(_captureExtent);
  layer->setReach(24);
  if (!current.empty())
    layer->setDefaultAppearance(halcyLiquidAppearance(painter, current.front()));

  auto settings = hold(_channel->pick<LiquidGlassSettings>(
      [painter, surfaces, shrink, rim](const HalcyGlassFrame& f) {
        const std::vector<HalcyGlassSurface> list = surfaces(f);
        std::optional<double> amount;
        if (shrink && !list.empty()) amount = (*shrink)(list.front());
        return halcyLiquidLayerSettings(painter, list, amount, rim);
      }));
  auto glow = hold(_channel->pick<std::optional<LiquidGlassGlow>>(
      [surfaces](const HalcyGlassFrame& f) { return halcyLiquidGlowOf(surfaces(f)); }));
  LiquidGlassLayer::Sources sources;
  sources.channel = _channel;
  sources.settings = [settings] { return settings->value(); };
  sources.glow = [glow] { return glow->value(); };
  sources.glows = _channel->glows();
  if (field) {
    auto picked = hold(_channel->pick<LiquidField>(*field));
    sources.field = [picked] { return picked->value(); };
  }
  if (joins) {
    auto joined = hold(_channel->pick<bool>(*joins));
    sources.joins = [joined] { return joined->value(); };
  }
  layer->bindSources(std::move(sources));

  auto* shapes = adopt(new HalcyLiveStack, layer);
  shapes->setSize(layer->size());
  QObject::connect(layer, &QQuickItem::widthChanged, shapes,
                   [layer, shapes] { shapes->setSize(layer->size()); });
  QObject::connect(layer, &QQuickItem::heightChanged, shapes,
                   [layer, shapes] { shapes->setSize(layer->size()); });
  shapes->bind(_channel);
  for (int k = 0; k < static_cast<int>(current.size()); ++k) {
    auto* shape = adopt(new LiquidGlass, shapes);
    shapes->setLiveRect(shape, hold(_channel->pick<QRectF>([surfaces, k](const HalcyGlassFrame& f) {
                          return surfaceAt(surfaces(f), k).bounds();
                        })));
    shape->bindFrame(hold(_channel->pick<LiquidGlassShapeFrame>(
        [painter, surfaces, k, exact, shadows](const HalcyGlassFrame& f) {
          return halcyLiquidShapeFrame(painter, surfaceAt(surfaces(f), k), exact, shadows);
        })));
  }
  return layer;
}

}  // namespace halcy
