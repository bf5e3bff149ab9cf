#include "core/widgets/sheets/sheet_page_trail.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace lyrette {

void PageTrail::moved(const QRectF& bounds) {
  if (bounds == _now) return;
  const auto now = _clock.elapsed();
  _left.removeIf([now](const Left& left) { return now - left.at > memory; });
  if (_nowShown && !_now.isEmpty()) _left.append({_now, now});
  _now = bounds;
  _nowShown = false;
}

bool PageTrail::aimedAt(QPointF point) const {
  if (_nowShown && _now.contains(point)) return true;
  const auto now = _clock.elapsed();
  for (const Left& left : _left) {
    if (now - left.at <= memory && left.bounds.contains(point)) return true;
  }
  return false;
}

SheetPageTrail::SheetPageTrail(QObject* parent) : SheetPageTrail(Clock::system(), parent) {}

SheetPageTrail::SheetPageTrail(const Clock& clock, QObject* parent)
    : QObject(parent), _trail(clock) {}

void SheetPageTrail::setTarget(QQuickItem* target) {
  if (target == _target) return;
  for (const auto& connection : _connections) disconnect(connection);
  _connections.clear();
  _target = target;
  if (target) {
    for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                        &QQuickItem::heightChanged}) {
      _connections << connect(target, signal, this, &SheetPageTrail::_record);
    }
    _connections << connect(target, &QQuickItem::windowChanged, this,
                            &SheetPageTrail::_watchWindow);
    _record();
    _watchWindow();
  }
  Q_EMIT targetChanged();
}

void SheetPageTrail::_watchWindow() {
  disconnect(_frames);
  QQuickWindow* window = _target ? _target->window() : nullptr;
  if (window) {
    _frames = connect(window, &QQuickWindow::frameSwapped, this, [this] { _trail.shown(); });
  }
}

void SheetPageTrail::_record() {
  if (!_target) return;
  // Where the layout puts the page, without its own opening scale.
  const QRectF place(_target->position(), _target->size());
  QQuickItem* parent = _target->parentItem();
  _trail.moved(parent ? parent->mapRectToScene(place) : place);
}

}  // namespace lyrette
