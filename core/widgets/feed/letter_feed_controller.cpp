#include "core/widgets/feed/letter_feed_controller.h"

#include "core/utils/async/detach.h"
#include "core/widgets/feed/feed_layout_engine.h"

#include <algorithm>

namespace lyrette {

namespace {

bool hasExtents(FeedScrollPosition* position) {
  return position && position->hasExtents();
}

// A restarted slide's failure concerns nobody.
QCoro::Task<> ignoringFailure(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (const std::exception&) {
  }
}

}  // namespace

LetterFeedController::LetterFeedController(QObject* parent) : QObject(parent) {}

LetterFeedController::~LetterFeedController() {
  if (_sliver) _sliver->setController(nullptr);
}

void LetterFeedController::place(const FeedPlacement& placement) {
  _pending = placement;
  if (_sliver) _sliver->host().markNeedsLayout();
}

std::optional<FeedPlacement> LetterFeedController::_takePlacement() {
  return std::exchange(_pending, std::nullopt);
}

void LetterFeedController::jumpToTail() {
  place(FeedPlacement::tail());
  FeedScrollPosition* position = _sliver ? _sliver->position() : nullptr;
  if (hasExtents(position)) position->jumpTo(position->minScrollExtent());
}

QCoro::Task<> LetterFeedController::toTailTask() {
  FeedLayoutEngine* sliver = _sliver;
  FeedScrollPosition* position = sliver ? sliver->position() : nullptr;
  if (!hasExtents(position)) co_return;
  const double minimum = position->minScrollExtent();
  const double away = position->pixels() - minimum;
  const double viewport = position->viewportDimension();
  if (!sliver->tailLaidOut() || away > 2 * viewport) {
    // Far away: start over from the tail, one viewport short of it.
    sliver->dropAnchorOnce();
    sliver->host().markNeedsLayout();
    position->jumpTo(minimum + std::min(std::max(away, 0.0), viewport));
  }
  co_await _slideToTail(position);
}

QCoro::Task<> LetterFeedController::_slideToTail(FeedScrollPosition* position) {
  const int generation = ++_slideGeneration;
  _sliding = true;
  QPointer<LetterFeedController> self(this);
  try {
    co_await position->animateTo(position->minScrollExtent(), slideDuration);
  } catch (...) {
    if (self && _slideGeneration == generation) _sliding = false;
    throw;
  }
  if (self && _slideGeneration == generation) _sliding = false;
}

void LetterFeedController::_correctedWhileSliding() {
  if (_reslidePending || !_sliver) return;
  _reslidePending = true;
  // The correction moved the running slide's target: start it again once the frame is done.
  _sliver->host().postFrame([self = QPointer<LetterFeedController>(this)] {
    if (!self) return;
    self->_reslidePending = false;
    FeedScrollPosition* position = self->_sliver ? self->_sliver->position() : nullptr;
    if (self->_disposed || !self->_sliding || !position) return;
    detach(ignoringFailure(self->_slideToTail(position)));
  });
}

QCoro::Task<> LetterFeedController::revealTask(int index) {
  FeedLayoutEngine* sliver = _sliver;
  if (!sliver || !sliver->position()) {
    place(FeedPlacement(index, revealFraction));
    co_return;
  }
  auto delta = sliver->revealDelta(index);
  if (!delta) {
    // Laid out one band short of its goal, on its own side, then moved in view.
    _revealing = index;
    place(FeedPlacement(index, sliver->approachOf(index) + revealFraction));
    QPointer<LetterFeedController> self(this);
    co_await sliver->afterFrame();
    if (!self) co_return;
    if (_revealing == index) _revealing.reset();
    if (_disposed || _sliver != sliver) co_return;
    delta = sliver->revealDelta(index);
    if (!delta) co_return;
  }
  FeedScrollPosition* position = sliver->position();
  if (!hasExtents(position)) co_return;
  const double target = std::clamp(position->pixels() + *delta, position->minScrollExtent(),
                                   position->maxScrollExtent());
  co_await position->animateTo(target, slideDuration);
}

void LetterFeedController::dispose() {
  _disposed = true;
}

void LetterFeedController::toTail() {
  detach(toTailTask(), QStringLiteral("[LetterFeed] to tail"));
}

void LetterFeedController::reveal(int index) {
  detach(revealTask(index), QStringLiteral("[LetterFeed] reveal"));
}

void LetterFeedController::place(int index, double fraction) {
  place(FeedPlacement(index, fraction));
}

void LetterFeedController::placeAt(int index, double offset) {
  place(FeedPlacement(index, 0.0, offset));
}

void LetterFeedController::_setGeometry(const FeedGeometry& geometry) {
  if (geometry == _geometry) return;
  _geometry = geometry;
  Q_EMIT geometryChanged();
}

void LetterFeedController::_setIdle(bool idle) {
  if (idle == _idle) return;
  _idle = idle;
  Q_EMIT idleChanged();
}

}  // namespace lyrette
