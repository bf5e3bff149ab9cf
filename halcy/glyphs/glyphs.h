#pragma once

#include "halcy/glyphs/glyph_scale.h"
#include "halcy/live/content_slot.h"
#include "halcy/live/listenable.h"
#include "halcy/motion/frame_driver.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <vector>

namespace halcy {

class HalcyLiveTransform;

// Keeps text and icons sharp while glass scales them. Every frame it measures how large one
// logical pixel of its content is on screen, lets its tracker pick a mode, and shows the
// content live (unchanged), snapped (a small correction transform puts the screen scale on a
// grid of levels per octave, the left edge optionally on the device-pixel grid) or rastered
// (drawn from a layer recorded at the next quarter-octave scale). Per-frame work is C++ only:
// a transform matrix, and layer settings when the mode changes.
class HalcyGlyphs : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyGlyphs)
  Q_PROPERTY(QQmlListProperty<QObject> content READ content CONSTANT)
  Q_PROPERTY(bool snaps READ snaps WRITE setSnaps NOTIFY snapsChanged)
  Q_PROPERTY(bool aligned READ aligned WRITE setAligned NOTIFY alignedChanged)
  Q_CLASSINFO("DefaultProperty", "content")

 public:
  explicit HalcyGlyphs(QQuickItem* parent = nullptr);
  ~HalcyGlyphs() override;

  QQmlListProperty<QObject> content() { return _slot.data(); }
  QQuickItem* contentItem() const { return _slot.item(); }
  bool snaps() const { return _snaps; }
  void setSnaps(bool snaps);
  bool aligned() const { return _aligned; }
  void setAligned(bool aligned);
  // How much glass covers the glyphs (0..1), read every frame; none is 0.
  void setCover(HalcyValueListenable<double>* cover);

  HalcyGlyphMode mode() const { return _tracker.mode(); }
  const HalcyGlyphTracker& tracker() const { return _tracker; }
  // The correction in the content's coordinates (identity unless snapped).
  QMatrix4x4 correction() const;
  // The scale the raster layer was recorded at, 0 without one.
  double rasterScale() const { return _rasterScale; }
  QSize rasterTextureSize() const;
  double screenScale() const { return _screenScale; }
  int observedFrames() const { return _observedFrames; }

 Q_SIGNALS:
  void snapsChanged();
  void alignedChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void windowChanged(QQuickWindow* window);
  void observeFrame();
  void requestFrame(std::function<void()> callback);
  void repaint();
  double devicePixelRatio() const;
  double coverNow() const;
  void showLive();
  void showSnapped(double scale, const QTransform& toScreen);
  void showRaster(double scale);
  void dropRaster();

  HalcyContentSlot _slot;
  HalcyLiveTransform* _transform;
  HalcyGlyphTracker _tracker;
  HalcyGlyphStability _stability;
  bool _snaps = true;
  bool _aligned = false;
  HalcyValueListenable<double>* _cover = nullptr;
  HalcyListenerId _coverListener = 0;
  HalcyAfterFrames _frames;
  std::vector<std::function<void()>> _nextFrame;
  double _screenScale = 0;
  double _rasterScale = 0;
  QSizeF _rasterSize;
  double _lastDevicePixelRatio = 0;
  int _observedFrames = 0;
};

}  // namespace halcy
