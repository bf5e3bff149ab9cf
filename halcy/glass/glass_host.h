#pragma once

#include "halcy/glass/glass_painter.h"
#include "halcy/live/live_binding.h"

#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <memory>
#include <optional>

namespace halcy {

class HalcyGlassChannel;

// Where a control's frames become flat glass: it builds the current frame whenever the
// control's listenable fires, pushes it into its channel while the structure stays the same
// (and reseeds it otherwise), and draws it as scene-graph nodes, touching only the nodes
// whose drawn value changed. The painter comes from the nearest glass scope.
//
// Notifications during a frame's tickers collapse into one sync right after them; a
// notification at any other time asks for a polish, whose build pushes when it can.
class HalcyGlassHost : public QQuickItem {
  Q_OBJECT

 public:
  explicit HalcyGlassHost(QQuickItem* parent = nullptr);
  ~HalcyGlassHost() override;

  void setMode(HalcyGlassMode mode);
  // glows, when given, fires when only the touch glows changed.
  void setFrames(std::function<HalcyGlassFrame()> builder, HalcyListenable* frames,
                 HalcyListenable* glows = nullptr);

  HalcyGlassChannel* channel() const { return _channel.get(); }
  HalcyGlassMode mode() const { return _mode; }
  // The control's own labels and icons, filling the host above its glass. The liquid views
  // take it into their paint order (cut away and copied under a lifted lens); whenever they
  // go, it comes back here. The host never owns it.
  void setContent(QQuickItem* content);
  QQuickItem* content() const { return _content; }

  // Makes the liquid views of a host whose painter is liquid: they read the host's channel and
  // are a child of it. The program that links the liquid tier installs one; without it every
  // tier is drawn flat.
  using LiquidViewFactory =
      std::function<QQuickItem*(HalcyGlassHost& host, const GlassBuiltInPainter& painter)>;
  static void setLiquidViewFactory(LiquidViewFactory factory);
  // The liquid views in use, or none while the glass is drawn flat.
  QQuickItem* liquidView() const { return _liquidView; }
  // The painter above asks for liquid glass (its capability loaded) and the liquid tier is
  // installed: from its next build the host draws liquid glass, unless it finds no backdrop to
  // read (it then stays flat).
  bool drawsLiquid() const;
  // Liquid glass of this host also bends what is drawn under from up to its plane (a menu over
  // a context menu's scrim and preview); set before the liquid views are made.
  void setBeneathFrom(QQuickItem* from) { _beneathFrom = from; }
  QQuickItem* beneathFrom() const { return _beneathFrom; }
  // Where liquid glass of this host may come to lie before it rests (a menu's whole open), in
  // the host's coordinates: the backdrop is captured over it at once rather than again as the
  // glass grows. Empty: only where the glass is.
  void setCaptureExtent(const QRectF& extent);
  QRectF captureExtent() const { return _captureExtent; }
  // Reseeds of the channel: new structures, not frames.
  int rebuilds() const { return _rebuilds; }
  int repaints() const { return _repaints; }
  // A build is waiting for the next polish.
  bool buildPending() const { return _dirty; }

 Q_SIGNALS:
  void captureExtentChanged();

 protected:
  // Stops listening; an owner whose listenables die before this base calls it first.
  void releaseFrames();
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void updatePolish() override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  struct Drawn;
  void followScope();
  void followCapability();
  void framed();
  void schedule();
  void syncNow();
  void markDirty();
  void build();
  bool push(bool glowsOnly);
  GlassBuiltInPainter currentPainter() const;
  void redraw();
  void collect(Drawn& drawn) const;
  void placeLiquidView(const GlassBuiltInPainter& painter);
  void homeContent();

  HalcyGlassMode _mode = HalcyGlassMode::layer;
  std::function<HalcyGlassFrame()> _builder;
  HalcyLiveBinding _frameBinding;
  HalcyLiveBinding _glowBinding;
  std::unique_ptr<HalcyGlassChannel> _channel;
  std::optional<HalcyStructureKey> _structure;
  std::optional<GlassBuiltInPainter> _builtPainter;
  QMetaObject::Connection _scopeConnection;
  std::optional<HalcyListenerId> _capabilityListener;
  QQuickItem* _liquidView = nullptr;
  QPointer<QQuickItem> _content;
  QPointer<QQuickItem> _beneathFrom;
  QRectF _captureExtent;
  std::unique_ptr<Drawn> _drawn;
  // What the nodes show, so that a frame touches only the nodes whose piece changed.
  std::unique_ptr<Drawn> _onNodes;
  bool _drawnChanged = false;
  bool _scheduled = false;
  bool _framed = false;
  bool _dirty = false;
  int _rebuilds = 0;
  int _repaints = 0;
};

}  // namespace halcy
