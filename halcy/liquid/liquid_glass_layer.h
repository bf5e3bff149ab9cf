#pragma once

#include "halcy/liquid/geometry_encoder.h"
#include "halcy/liquid/geometry_records.h"
#include "halcy/liquid/geometry_render_link.h"
#include "halcy/liquid/glass_ancestry.h"
#include "halcy/liquid/glass_clips.h"
#include "halcy/liquid/glass_fields.h"
#include "halcy/liquid/liquid_appearance.h"
#include "halcy/liquid/liquid_settings.h"
#include "halcy/liquid/multi_shader_builder.h"
#include "halcy/liquid/raster_alignment.h"
#include "halcy/live/live_binding.h"

#include <QtQml/qqmlregistration.h>
#include <QBasicTimer>
#include <QMatrix4x4>
#include <QPointer>
#include <QQuickItem>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace halcy {

class GlassBackdropKey;
class GlassPlane;
class LiquidGlass;

enum class GlassFrameState { empty, idle, active };

// Whether the glass of a layer sits in a translucent group: some ancestor up to the next glass
// layer has an alpha between 1 and 254 and none is fully transparent.
class GlassCompositionProbe {
 public:
  static int alphaOf(double opacity);
  // Returns whether the seeding changed.
  bool syncOpacity(const QQuickItem* owner);
  bool seeding() const { return _seeded; }

 private:
  bool _seeded = false;
};

// One frame of a glass layer as its polish left it: immutable, handed to the scene graph as is.
struct GlassFrameSnapshot {
  GlassFrameState state = GlassFrameState::empty;
  QRectF glassBounds;
  bool analytic = false;
  QRectF geometryBounds;
  QPointF geometryCenter;
  QSizeF geometrySize;
  QSizeF pixelSize;
  QSize materialSize{1, 1};
  std::vector<LiquidGlassAppearance> appearances;
  // The layer's count of appearance changes when `appearances` was copied (the layer's own).
  int appearancesSet = -1;
  GlassShapePack shapes;
  GlassImagePtr matte;
  GlassImagePtr material;
  LiquidGlassSettings settings;
  LiquidGlassAppearance defaultAppearance;
  const GlassBackdropKey* backdropKey = nullptr;
  bool blursOwnBackdrop = false;
  // Which encoding the rows come from; a reuse by translation keeps the number.
  int encoding = 0;
};
using GlassFrameSnapshotPtr = std::shared_ptr<const GlassFrameSnapshot>;

// What the scene graph took at its last sync: the frame plus what moves without a new frame.
struct GlassRenderedFrame {
  GlassFrameSnapshotPtr frame;
  QPointF compositorTranslation;
  std::array<double, 12> glow{};
  // The composition probe's seeding: an ancestor's opacity changes it without a new frame.
  bool seeded = false;
};

// Hosts glass shapes: collects them once per frame in paint order, encodes their geometry
// (analytic rows, or a matte from the GPU renderer) into an immutable snapshot during polish,
// and follows pure translations of its shapes without encoding again. Its box grown by the
// reach clips its children.
class LiquidGlassLayer : public QQuickItem, private GlassEncoderLayer, private GlassRestHost {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(Read read READ read WRITE setRead NOTIFY readChanged)
  Q_PROPERTY(double reach READ reach WRITE setReach NOTIFY reachChanged)

 public:
  // plane: share the nearest plane's capture (or make a group of its own); own: read the
  // backdrop alone; lifted: read alone and blur it itself.
  enum class Read { Plane, Own, Lifted };
  Q_ENUM(Read)

  explicit LiquidGlassLayer(QQuickItem* parent = nullptr);
  ~LiquidGlassLayer() override;

  Read read() const { return _read; }
  void setRead(Read read);
  double reach() const { return _reach; }
  void setReach(double reach);
  // The layer's box grown by the reach: what its children are clipped to.
  QRectF clipRect() const override;

  // The live source of a group of glass views: on every notification of the channel the layer
  // reads its settings, field and glow again; the glows notifier asks for the glow alone.
  struct Sources {
    HalcyListenable* channel = nullptr;
    std::function<LiquidGlassSettings()> settings;
    std::function<LiquidField()> field;
    std::function<std::optional<LiquidGlassGlow>()> glow;
    HalcyListenable* glows = nullptr;
    std::function<bool()> joins;
  };
  void bindSources(Sources sources);
  // Whether the group's shapes join; false without a callback.
  bool joins() const { return _sources.joins && _sources.joins(); }

  const LiquidGlassSettings& currentSettings() const { return _settings; }
  void setSettings(const LiquidGlassSettings& settings);
  const LiquidGlassAppearance& layerAppearance() const { return _defaultAppearance; }
  void setDefaultAppearance(const LiquidGlassAppearance& appearance);
  const LiquidField& layerField() const { return _field; }
  void setField(LiquidField field);
  // False when the glow is equal; a new glow changes uniforms only.
  bool setGlow(std::optional<LiquidGlassGlow> glow);
  GpuGeometryRenderer* renderer() const { return _renderer.get(); }
  // Whether a renderer was asked of the factory (once per layer; a failure is not retried).
  bool rendererAttempted() const { return _rendererAttempted; }

  // Which encodings the layer makes: both as usual, or (for tests comparing the two paths) only
  // mattes, or analytic rows wherever they can take the frame, also at rest.
  enum class EncodingPath { automatic, matte, analytic };
  void setEncodingPath(EncodingPath path) { _encodingPath = path; }

  // What the layer's own stack draws beneath it (a lifted read only): its backdrop then holds
  // that item's drawing over the plane's, so the glass bends what lies under it there too. The
  // item must not hold the layer.
  QQuickItem* beneath() const { return _beneath; }
  void setBeneath(QQuickItem* beneath);
  // Whatever the read, the glass also bends what is drawn under from on the way up to its plane
  // (the siblings painted before from and before each of its ancestors, the plane's backdrop
  // aside), as a filter over everything drawn before it would: a menu over a scrim. None: only
  // the plane's backdrop (and a lifted layer's stack).
  QQuickItem* beneathFrom() const { return _beneathFrom; }
  void setBeneathFrom(QQuickItem* from);
  // Where the glass may come to lie before it rests, in the layer's coordinates: its backdrop
  // is captured over that too, so glass growing within it captures nothing anew.
  QRectF captureExtent() const { return _captureExtent; }
  void setCaptureExtent(const QRectF& extent);
  // The items read beneath the glass, found at the last polish, lowest first.
  const std::vector<QPointer<QQuickItem>>& paintedBeneath() const { return _painted; }

  GeometryRenderLink& link() { return _link; }
  GlassBackdropKey* backdropKey() const;
  bool blursOwnBackdrop() const { return _read == Read::Lifted; }
  // Glass is drawn once the scene graph runs on the GPU, a matte renderer exists and every
  // final-pass program is loaded; until then the children show alone.
  bool glassActive() const;

  // A new frame of glass: polish and a scene-graph update.
  void requestPaint();
  void requestGeometryFrame() override;

  // Frame collection.
  std::optional<QRectF> collectFrameGeometry(std::vector<GlassFrameEntry>& frame);
  void commitFrameGeometry(std::vector<GlassFrameEntry> frame);
  GlassFrameState classifyFrame(const std::vector<GlassFrameEntry>& frame) const;
  GlassFrameState frameState() const { return _frameState; }
  const std::vector<GlassFrameEntry>& frameGeometry() const { return _frameGeometry; }
  std::optional<QPointF> encodedMatteDelta(const QRectF& bounds, bool sameShapes) const;
  static std::optional<QPointF> sharedTranslation(const std::vector<QMatrix4x4>& from,
                                                  const std::vector<QMatrix4x4>& to);

  // Compositor tracking.
  struct PollResult {
    bool stale = false;
    std::optional<QPointF> translation;
  };
  PollResult pollCompositorTranslation();
  bool setCompositorTranslation(QPointF offset);
  QPointF compositorTranslation() const { return _compositorTranslation; }

  GlassFrameSnapshotPtr snapshot() const { return _snapshot; }
  const GlassRenderedFrame& renderedFrame() const { return _rendered; }
  const GlassGeometryEncoder& encoder() const { return _encoder; }
  const GlassRestWatch& restWatch() const { return _rest; }
  const GlassCompositionProbe& compositionProbe() const { return _probe; }
  const RetainedGlassClip& retainedClip() const { return _retainedClip; }
  int encodeCount() const { return _encoder.encodeCount(); }
  // Frames whose analytic rows were moved in place instead of encoded.
  int moveCount() const { return _encoder.moveCount(); }
  int reuseCount() const { return _reuseCount; }
  int polishCount() const { return _polishCount; }
  // Backdrop captures alive on the render threads: one per plane read, one per layer reading alone.
  static inline std::atomic<int> liveBackdropCaptures{0};
  // Renders of lifted layers' composed backdrops (the plane's with the stack beneath).
  static inline std::atomic<int> liftedBackdropRenders{0};
  // Renders of those captures, counted when one was rendered again.
  static inline std::atomic<int> backdropCaptureRenders{0};
  // Draws of the final pass into its texture (the glass shown from it otherwise).
  static inline std::atomic<int> glassPassDraws{0};
  // Whether layers on the window's pixel grid show their drawn glass again while nothing it reads
  // changed; off, every frame draws the pass into the window (for comparison).
  static inline std::atomic<bool> reuseDrawnGlass{true};

 Q_SIGNALS:
  void readChanged();
  void reachChanged();
  void settingsChanged();

 protected:
  void updatePolish() override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // GlassEncoderLayer
  double devicePixelRatio() const override { return _dpr; }
  const LiquidGlassSettings& settings() const override { return _settings; }
  const LiquidGlassAppearance& defaultAppearance() const override { return _defaultAppearance; }
  const LiquidField& field() const override { return _field; }
  GpuGeometryRenderer* gpuGeometryRenderer() const override { return _renderer.get(); }
  QPointF rasterPhaseShift(const GlassFrameEntry& entry,
                           const GlassRasterGrid& grid) const override;
  bool analyticShadersReady(bool fused) override;
  void materialShortSideChanged() override;
  void markPassInputsChanged() override { _passInputsChanged = true; }
  // GlassRestHost
  bool restAttached() const override { return window() != nullptr; }
  bool geometryAnalytic() const override { return _analytic; }
  bool rendererHoldsOutput() const override { return _renderer && _renderer->holdsOutput(); }
  bool holdsMatteImage() const override { return _matte != nullptr; }
  void releaseRendererOutput() override;
  void addPostFrameCallback(std::function<void()> callback) override;
  bool frameScheduled() const override;
  void requestRestFrame() override;

  void schedulePostFrame();
  void runPostFrame();
  std::shared_ptr<GlassFrameSnapshot> recycledSnapshot();
  void commitCollectedFrame();
  bool sameEncodedShapes() const;
  bool moveShapesInPlace(const QRectF& bounds);

  void paintFrame(const std::optional<QRectF>& bounds);
  QRectF prepareGeometryAppearance(const QRectF& bounds);
  void setShapeAppearances(const std::vector<LiquidGlassAppearance>& appearances);
  void encodeAndAdopt(const QRectF& bounds);
  void adopt(const GlassGeometry& geometry, const QRectF& bounds);
  bool reuseUniformlyTranslatedGeometry(const std::optional<QRectF>& bounds,
                                        const std::optional<QPointF>& translation);
  void clearGeometryImage();
  void rememberFrameInputs(const QRectF& bounds);
  bool hasGeometry() const { return _matte || _analytic; }
  bool hasReusableIdleContents() const;
  QMatrix4x4 passTransform() const;
  void onCompositing();
  void onTransformChanged();
  void watchRasterPhase();
  void ensurePrograms();
  void updateDevicePixelRatio();
  void connectWindow(QQuickWindow* window);
  void listenForNewPrograms(bool listen);
  bool gpuBackend() const;
  void takeCachedRenderer();
  void scheduleRendererCreation();
  void setGpuGeometryRenderer(std::shared_ptr<GpuGeometryRenderer> renderer);
  // The plane's backdrop that this layer may read, or none.
  QQuickItem* readableBackdrop() const;
  QQuickItem* readableBeneath() const;
  void followPainted(const std::vector<QQuickItem*>& items);
  GlassBackdropKey* backdropKeyOf(GlassPlane* plane) const;
  void captureBackdrop(QQuickItem* backdrop);
  static bool drawable(const GlassFrameSnapshot& frame);

  Read _read = Read::Plane;
  double _reach = 24;
  LiquidGlassSettings _settings = LiquidGlassSettings::toolbarLight();
  LiquidGlassAppearance _defaultAppearance;
  LiquidField _field;
  std::optional<LiquidGlassGlow> _glow;
  std::shared_ptr<GpuGeometryRenderer> _renderer;
  GlassBackdropKey* _ownRead;
  double _dpr = 1;
  bool _dprKnown = false;
  bool _rendererAttempted = false;
  EncodingPath _encodingPath = EncodingPath::automatic;
  bool _rendererScheduled = false;

  GeometryRenderLink _link;
  GlassGeometryEncoder _encoder{*this};
  GlassRestWatch _rest{*this};
  GlassCompositionProbe _probe;
  mutable GlassAncestry _ancestry{this};
  RetainedGlassClip _retainedClip;
  std::unique_ptr<MultiShaderBuilder> _finalPrograms;
  mutable bool _programsReady = false;

  GlassFrameState _frameState = GlassFrameState::empty;
  std::vector<GlassFrameEntry> _frameGeometry;
  std::vector<GlassFrameEntry> _encodedInputs;
  std::optional<QRectF> _encodedFrameRect;
  QRectF _glassBounds;
  QPointF _compositorTranslation;
  bool _polled = false;
  mutable QQuickWindow* _gpuWindow = nullptr;
  // The shader cache's generation at which the analytic (fused) programs were all there.
  std::array<int, 2> _analyticReadyAt{-1, -1};
  mutable bool _gpu = false;

  // The pass's view of the shapes' appearances.
  std::vector<LiquidGlassAppearance> _shapeAppearances;
  bool _mixed = false;
  bool _compatible = false;
  bool _passInputsChanged = true;

  bool _analytic = false;
  GlassImagePtr _matte;
  GlassImagePtr _material;
  QRectF _geometryBounds;
  QPointF _geometryCenter;
  QSizeF _geometrySize;
  QSizeF _pixelSize;
  QSize _materialSize{1, 1};
  bool _geometryRequested = true;
  bool _restRequested = false;
  bool _moved = false;
  bool _rasterWatchScheduled = false;
  bool _polishRequested = false;
  int _encoding = 0;
  int _reuseCount = 0;
  int _polishCount = 0;

  std::optional<QMatrix4x4> _lastTrackedTransform;
  QPointer<QQuickWindow> _window;
  QMetaObject::Connection _afterAnimating;
  Sources _sources;
  HalcyLiveBinding _channelBinding;
  HalcyLiveBinding _glowsBinding;
  HalcyListenerId _programsListener = 0;
  HalcyListenerId _invalidationsListener = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  // Kept between frames so that a frame's polish allocates nothing.
  std::vector<GlassFrameEntry> _collected;
  std::vector<const QQuickItem*> _shapeItems;
  std::vector<LiquidGlassAppearance> _committedAppearances;
  std::vector<GeometryCachePtr> _appearanceSources;
  int _shapeAppearancesSet = 0;
  int _appearancesComparedAt = -1;
  bool _appearancesMatch = false;
  mutable std::vector<QMatrix4x4> _fromScratch;
  mutable std::vector<QMatrix4x4> _toScratch;
  std::vector<LiquidGlass*> _movedScratch;
  std::vector<std::function<void()>> _postFrame;
  std::vector<std::function<void()>> _postFrameRunning;
  QBasicTimer _postFrameTimer;
  std::array<std::shared_ptr<GlassFrameSnapshot>, 3> _snapshotPool;

  GlassFrameSnapshotPtr _snapshot;
  GlassRenderedFrame _rendered;
  QPointer<QQuickItem> _captured;
  QPointer<QQuickItem> _beneath;
  QPointer<QQuickItem> _beneathFrom;
  QRectF _captureExtent;
  std::vector<QPointer<QQuickItem>> _painted;
};

}  // namespace halcy
