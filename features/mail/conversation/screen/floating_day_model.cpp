#include "features/mail/conversation/screen/floating_day_model.h"

namespace lyrette {

FloatingDayModel::FloatingDayModel(QObject* parent) : FloatingDayModel(Clock::system(), parent) {}

FloatingDayModel::FloatingDayModel(Clock& clock, QObject* parent)
    : QObject(parent), _clock(clock) {}

FloatingDayModel::~FloatingDayModel() {
  dispose();
}

void FloatingDayModel::setChipHeight(double height) {
  if (height == _chipHeight) return;
  _chipHeight = height;
  if (_last) onGeometry(*_last);
  Q_EMIT changed();
}

void FloatingDayModel::setBorderInset(double inset) {
  if (inset == _borderInset) return;
  _borderInset = inset;
  if (_last) onGeometry(*_last);
  Q_EMIT changed();
}

void FloatingDayModel::setController(LetterFeedController* controller) {
  if (controller == _controller) return;
  disconnect(_geometryConnection);
  disconnect(_idleConnection);
  _controller = controller;
  if (controller) {
    _geometryConnection = connect(controller, &LetterFeedController::geometryChanged, this,
                                  [this] { onGeometry(_controller->geometry()); });
    _idleConnection = connect(controller, &LetterFeedController::idleChanged, this,
                              [this] { onIdle(_controller->isIdle()); });
  }
  Q_EMIT controllerChanged();
}

void FloatingDayModel::onGeometry(const FeedGeometry& geometry) {
  _last = geometry;
  const auto& top = geometry.topEdge();
  std::optional<QString> text;
  if (top && _answers.labelOf) text = _answers.labelOf(top->seq);
  bool content = false;
  if (text) {
    const bool opens = _answers.opensDay && _answers.opensDay(top->seq);
    // Its own day label in full view names the day already.
    content = !opens || top->hidden > 0;
  }
  double push = 0;
  if (top && _answers.headerBelow && _answers.headerBelow(top->seq)) {
    push = std::max(0.0, _chipHeight + gap() - top->visible);
  }
  const bool differs = content != _contentShown || push != _pushUp || (content && *text != _label);
  _contentShown = content;
  // A label fading out keeps its last text.
  if (content) _label = *text;
  _pushUp = push;
  if (differs) Q_EMIT changed();
}

void FloatingDayModel::answersChanged() {
  if (_last) onGeometry(*_last);
}

void FloatingDayModel::onIdle(bool idle) {
  _hideTimer.reset();
  if (idle) {
    _hideTimer = _clock.schedule(hideAfter, [this] {
      if (!_shown) return;
      _shown = false;
      Q_EMIT changed();
    });
  } else if (!_shown) {
    _shown = true;
    Q_EMIT changed();
  }
}

void FloatingDayModel::dispose() {
  disconnect(_geometryConnection);
  disconnect(_idleConnection);
  _hideTimer.reset();
}

}  // namespace lyrette
