#include "core/widgets/sheets/pull_to_close_area.h"

#include <QTouchEvent>

namespace lyrette {

PullToCloseArea::PullToCloseArea(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptTouchEvents(true);
  setFiltersChildMouseEvents(true);
  _clock.start();
}

void PullToCloseArea::setOffset(double offset) {
  if (_model.offset() == offset) return;
  _model.setOffset(offset);
  Q_EMIT offsetChanged();
}

bool PullToCloseArea::childMouseEventFilter(QQuickItem*, QEvent* event) {
  // Watches touches on the way to the layer's content without taking them.
  if (auto* touch = dynamic_cast<QTouchEvent*>(event)) handle(touch);
  return false;
}

void PullToCloseArea::touchEvent(QTouchEvent* event) {
  handle(event);
  event->ignore();
}

bool PullToCloseArea::handle(QTouchEvent* event) {
  if (event->points().isEmpty()) return false;
  const QEventPoint& point = event->points().first();
  const QPointF position = point.scenePosition();
  const qint64 now = _clock.elapsed();
  switch (event->type()) {
    case QEvent::TouchBegin:
      if (_model.down(point.id(), true)) {
        _last = position;
        _lastTime = now;
        _velocity = 0;
      }
      break;
    case QEvent::TouchUpdate: {
      const QPointF delta = position - _last;
      if (now > _lastTime) _velocity = delta.y() * 1000.0 / double(now - _lastTime);
      _last = position;
      _lastTime = now;
      const double before = _model.offset();
      _model.move(point.id(), delta, _keyboardHeight > 0);
      if (_model.offset() != before) Q_EMIT offsetChanged();
      break;
    }
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      const double velocity = event->type() == QEvent::TouchEnd ? _velocity : 0;
      switch (_model.up(point.id(), velocity)) {
        case PullToClose::Release::close:
          Q_EMIT closeRequested();
          break;
        case PullToClose::Release::springBack:
          Q_EMIT springBack();
          break;
        case PullToClose::Release::none:
          break;
      }
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace lyrette
