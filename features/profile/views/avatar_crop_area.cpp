#include "features/profile/views/avatar_crop_area.h"

#include <QKeyEvent>

#include "core/l10n/app_localizations.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"
#include "core/widgets/toasts/toaster.h"
#include "features/profile/data/avatar_spec.h"
#include "features/profile/screen/avatar_crop_request.h"
#include "features/profile/screen/settings_kit.h"

#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <cmath>

namespace lyrette {

void AvatarCropState::layout(QSizeF area, QSizeF image) {
  window = CropWindow::of(area, image);
  if (window) offset = window->clampOffset(offset, zoom);
}

bool AvatarCropState::wheel(QPointF pointer, double dy) {
  if (!window) return false;
  const double next = window->clampZoom(zoom * std::exp(-dy * 0.002));
  if (next == zoom) return false;
  const QPointF focal = pointer - window->centre;
  offset = window->zoomAbout(focal, focal, offset, zoom, next);
  zoom = next;
  return true;
}

void AvatarCropState::scaleStart(QPointF focal) {
  startZoom = zoom;
  startOffset = offset;
  startFocal = window ? focal - window->centre : focal;
}

void AvatarCropState::scaleUpdate(QPointF focal, double scale) {
  if (!window) return;
  const double next = window->clampZoom(startZoom * scale);
  offset = window->zoomAbout(startFocal, focal - window->centre, startOffset, startZoom, next);
  zoom = next;
}

std::optional<QRectF> AvatarCropState::crop() const {
  if (!window) return std::nullopt;
  return window->crop(offset, zoom);
}

AvatarCropArea::AvatarCropArea(QQuickItem* parent) : halcy::HalcyShownPaintedItem(parent) {
  setAntialiasing(true);
  // A drag moves the whole picture: painted straight into the window, it keeps no copy of
  // itself to clear and blend each frame.
  setPaintsInPlace(true);
  setAcceptedMouseButtons(Qt::NoButton);
}

AvatarCropArea::~AvatarCropArea() {
  *_alive = false;
  // Leaving the page any other way than "Done" answers none.
  if (_request) _request->answer(std::nullopt);
}

void AvatarCropArea::componentComplete() {
  halcy::HalcyShownPaintedItem::componentComplete();
  _texts = followCatalog(this, [this](const AppLocalizations* texts) { _texts = texts; });
}

void AvatarCropArea::setRequest(AvatarCropRequest* request) {
  if (request == _request) return;
  _request = request;
  _image = request ? request->image() : QImage();
  _scaled = QImage();
  _state = AvatarCropState{};
  relayout();
  Q_EMIT requestChanged();
}

void AvatarCropArea::setScrimColor(const QColor& color) {
  if (color == _scrim) return;
  _scrim = color;
  _overlay = QImage();
  Q_EMIT colorsChanged();
  update();
}

void AvatarCropArea::setRingColor(const QColor& color) {
  if (color == _ring) return;
  _ring = color;
  _overlay = QImage();
  Q_EMIT colorsChanged();
  update();
}

void AvatarCropArea::setBusy(bool busy) {
  if (busy == _busy) return;
  _busy = busy;
  Q_EMIT busyChanged();
}

void AvatarCropArea::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  halcy::HalcyShownPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) relayout();
}

void AvatarCropArea::relayout() {
  _state.layout(size(), _image.size());
  Q_EMIT cropChanged();
  update();
}

void AvatarCropArea::wheelEvent(QWheelEvent* event) {
  // Pixel deltas from scroll pads; a wheel notch (120) counts as 60 logical pixels. Qt's
  // deltas are positive away from the user, so scrolling down is negative here.
  const double dy =
      !event->pixelDelta().isNull() ? -event->pixelDelta().y() : -event->angleDelta().y() / 2.0;
  if (_state.wheel(event->position(), dy)) {
    Q_EMIT cropChanged();
    update();
  }
  event->accept();
}

void AvatarCropArea::nudge(double dx, double dy, double scale) {
  if (!_state.window || _busy) return;
  const QPointF centre = _state.window->centre;
  _state.scaleStart(centre);
  _state.scaleUpdate(centre + QPointF(dx, dy), scale);
  Q_EMIT cropChanged();
  update();
}

void AvatarCropArea::keyPressEvent(QKeyEvent* event) {
  // A picture moves the way the arrow points, as under a dragging finger.
  const double step = event->modifiers() & Qt::ShiftModifier ? 40 : 10;
  constexpr double zoomStep = 1.1;
  switch (event->key()) {
    case Qt::Key_Left:
      nudge(-step, 0, 1);
      break;
    case Qt::Key_Right:
      nudge(step, 0, 1);
      break;
    case Qt::Key_Up:
      nudge(0, -step, 1);
      break;
    case Qt::Key_Down:
      nudge(0, step, 1);
      break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      nudge(0, 0, zoomStep);
      break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      nudge(0, 0, 1 / zoomStep);
      break;
    default:
      halcy::HalcyShownPaintedItem::keyPressEvent(event);
      return;
  }
  event->accept();
}

void AvatarCropArea::beginGesture(QPointF focal) {
  _state.scaleStart(focal);
}

void AvatarCropArea::updateGesture(QPointF focal, double scale) {
  _state.scaleUpdate(focal, scale);
  Q_EMIT cropChanged();
  update();
}

void AvatarCropArea::done() {
  detach(finish(), QStringLiteral("AvatarCropArea.done"));
}

QCoro::Task<> AvatarCropArea::finish() {
  const std::optional<QRectF> crop = _state.crop();
  if (_busy || !crop || !_request) co_return;
  setBusy(true);
  const std::shared_ptr<bool> alive = _alive;
  std::optional<QByteArray> jpeg;
  std::exception_ptr failure;
  try {
    auto rendering = AvatarSpec::render(_image, *crop);
    jpeg = co_await std::move(rendering);
  } catch (const std::exception& error) {
    logError(QStringLiteral("Failed to render the avatar crop: ") +
             QString::fromUtf8(error.what()));
    failure = std::current_exception();
  }
  if (!*alive) co_return;
  if (jpeg && _request) {
    // The owner closes the page on the answer; busy stays, so nothing renders twice.
    _request->answer(std::move(jpeg));
    co_return;
  }
  if (failure && _texts) Toasts::showErrorToast(this, _texts->profileEditSaveFailed(), failure);
  setBusy(false);
}

void AvatarCropArea::paint(QPainter* painter) {
  if (!_state.window || _image.isNull()) return;
  const CropWindow& window = *_state.window;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  // The picture is scaled once per zoom and size; a drag only moves the scaled copy.
  const QRectF shown = window.imageRect(_state.offset, _state.zoom).translated(window.centre);
  const QSize side = shown.size().toSize();
  if (_scaled.size() != side)
    _scaled = _image.scaled(side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  painter->drawImage(shown.topLeft(), _scaled);
  const double r = window.diameter / 2;
  const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  const QSize pixels = (size() * scale).toSize();
  const QRectF key(window.centre - QPointF(r, r), QSizeF(2 * r, 2 * r));
  if (_overlay.size() != pixels || _overlayFor != key) {
    _overlay = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    _overlay.setDevicePixelRatio(scale);
    _overlay.fill(Qt::transparent);
    QPainter overlay(&_overlay);
    overlay.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(boundingRect());
    outside.addEllipse(window.centre, r, r);
    overlay.fillPath(outside, _scrim);
    overlay.setPen(QPen(_ring, 1));
    overlay.setBrush(Qt::NoBrush);
    overlay.drawEllipse(window.centre, r, r);
    _overlayFor = key;
  }
  painter->drawImage(QPointF(0, 0), _overlay);
}

}  // namespace lyrette
