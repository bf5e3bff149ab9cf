#pragma once

#include "features/profile/data/crop_window.h"
#include "features/profile/screen/avatar_crop_request.h"
#include "halcy/painting/shown_painted_item.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QCoroTask>
#include <QImage>
#include <QPointer>

#include <memory>
#include <optional>

namespace lyrette {

class AppLocalizations;

// Zoom and offset of the picture behind the crop circle, rebuilt against the area's size at
// every layout, so a resized window never uncovers the circle. Points are in the area's own
// coordinates.
struct AvatarCropState {
  double zoom = 1;
  QPointF offset;  // the picture centre's displacement from the circle's centre
  std::optional<CropWindow> window;
  // Remembered when a drag or pinch starts.
  double startZoom = 1;
  QPointF startOffset;
  QPointF startFocal;  // relative to the circle's centre

  void layout(QSizeF area, QSizeF image);
  // A wheel or scroll-pad delta dy (logical pixels, positive scrolls down and zooms out) at the
  // pointer; false when the zoom stays.
  bool wheel(QPointF pointer, double dy);
  void scaleStart(QPointF focal);
  void scaleUpdate(QPointF focal, double scale);
  // The square of the picture behind the circle; none before the first layout.
  std::optional<QRectF> crop() const;
};

// The crop area: the picture behind a round window, moved by drags, zoomed by pinches and the
// wheel about the pointer; "Done" renders the square behind the circle once and answers the
// request with the JPEG.
class AvatarCropArea : public halcy::HalcyShownPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(
      lyrette::AvatarCropRequest* request READ request WRITE setRequest NOTIFY requestChanged)
  Q_PROPERTY(QColor scrimColor READ scrimColor WRITE setScrimColor NOTIFY colorsChanged)
  Q_PROPERTY(QColor ringColor READ ringColor WRITE setRingColor NOTIFY colorsChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  Q_PROPERTY(double zoom READ zoom NOTIFY cropChanged)
  Q_PROPERTY(QPointF offset READ offset NOTIFY cropChanged)
  Q_PROPERTY(double diameter READ diameter NOTIFY cropChanged)

 public:
  explicit AvatarCropArea(QQuickItem* parent = nullptr);
  ~AvatarCropArea() override;

  AvatarCropRequest* request() const { return _request; }
  void setRequest(AvatarCropRequest* request);
  QColor scrimColor() const { return _scrim; }
  void setScrimColor(const QColor& color);
  QColor ringColor() const { return _ring; }
  void setRingColor(const QColor& color);
  bool busy() const { return _busy; }
  double zoom() const { return _state.zoom; }
  QPointF offset() const { return _state.offset; }
  double diameter() const { return _state.window ? _state.window->diameter : 0; }
  const AvatarCropState& state() const { return _state; }

  // Drag and pinch: focal points in the area's coordinates; a drag has scale 1.
  Q_INVOKABLE void beginGesture(QPointF focal);
  Q_INVOKABLE void updateGesture(QPointF focal, double scale);
  // Ignored while busy or before the first layout.
  Q_INVOKABLE void done();
  QCoro::Task<> finish();

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void requestChanged();
  void colorsChanged();
  void busyChanged();
  void cropChanged();

 protected:
  void componentComplete() override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void relayout();
  void setBusy(bool busy);

  QPointer<AvatarCropRequest> _request;
  QImage _image;
  QImage _scaled;
  // The scrim with its round window and ring, drawn once per size, window and colours: a drag
  // moves only the picture under it.
  QImage _overlay;
  QRectF _overlayFor;
  QColor _scrim = Qt::black;
  QColor _ring = Qt::gray;
  bool _busy = false;
  AvatarCropState _state;
  const AppLocalizations* _texts = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace lyrette
