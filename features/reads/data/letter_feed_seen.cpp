#include "features/reads/data/letter_feed_seen.h"

namespace lyrette {

void LetterFeedSeen::setController(LetterFeedController* controller) {
  if (controller == _controller) return;
  disconnect(_geometry);
  disconnect(_idle);
  _controller = controller;
  if (controller) {
    _geometry = connect(controller, &LetterFeedController::geometryChanged, this,
                        &SeenFeed::geometryChanged);
    _idle = connect(controller, &LetterFeedController::idleChanged, this, &SeenFeed::idleChanged);
  }
  Q_EMIT controllerChanged();
  Q_EMIT geometryChanged();
}

SeqRanges LetterFeedSeen::fullyVisible() const {
  return _controller ? _controller->geometry().fullyVisible() : SeqRanges();
}

int LetterFeedSeen::beyondTail() const {
  return _controller ? _controller->geometry().beyondTail() : 0;
}

bool LetterFeedSeen::isIdle() const {
  return !_controller || _controller->isIdle();
}

}  // namespace lyrette
