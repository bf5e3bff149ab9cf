#include "core/widgets/feed/follow_tail.h"

namespace lyrette {

FollowTail::FollowTail(QObject* parent) : QObject(parent) {}

void FollowTail::setController(LetterFeedController* controller) {
  if (controller == _controller) return;
  disconnect(_listening);
  const bool moving = _controller != nullptr;
  _controller = controller;
  _last.reset();
  if (controller) {
    // A feed handed over starts from its geometry; the first one is read at its first news.
    if (moving) _last = controller->geometry();
    _listening =
        connect(controller, &LetterFeedController::geometryChanged, this, &FollowTail::_onGeometry);
  }
  Q_EMIT controllerChanged();
}

void FollowTail::setEnabled(bool enabled) {
  if (enabled == _enabled) return;
  _enabled = enabled;
  Q_EMIT enabledChanged();
}

void FollowTail::_onGeometry() {
  if (!_controller) return;
  const FeedGeometry& current = _controller->geometry();
  const FeedGeometry previous = _last.value_or(current);
  _last = current;
  const auto& before = previous.tailSeq();
  const auto& now = current.tailSeq();
  if (!_controller->isPlacing() && _enabled && previous.beyondTail() == 0 && before && now &&
      *now > *before && _controller->isIdle()) {
    _controller->toTail();
  }
}

}  // namespace lyrette
