#include "features/composer/screen/token_composer_fade.h"

#include "halcy/motion/frame_driver.h"
#include "halcy/theme/theme_scope.h"

namespace lyrette {

namespace {

constexpr double easeInCubic(double t) {
  return t * t * t;
}

}  // namespace

TokenComposerFade::TokenComposerFade(QQuickItem* parent)
    : TokenComposerFade(Clock::system(), parent) {}

TokenComposerFade::TokenComposerFade(Clock& clock, QQuickItem* parent)
    : QQuickItem(parent),
      _tween(clock),
      _ticker(std::make_unique<halcy::HalcyItemTicker>(
          [this](halcy::HalcyMicros, halcy::HalcyMicros) { Q_EMIT moved(); })) {}

TokenComposerFade::~TokenComposerFade() = default;

// Progress is 1 whenever no fade runs.
qreal TokenComposerFade::fadeIn() const {
  return easeOutCubic(_tween.progress());
}

qreal TokenComposerFade::fadeOut() const {
  return 1.0 - easeInCubic(_tween.progress());
}

void TokenComposerFade::start() {
  _watchMedia();
  if (!_animated) {
    // Nothing moves: the new content shows whole and what left goes after this turn.
    const bool wasRunning = _tween.running();
    _tween.stop();
    _ticker->stop();
    Q_EMIT moved();
    if (wasRunning) Q_EMIT runningChanged();
    QMetaObject::invokeMethod(this, &TokenComposerFade::finished, Qt::QueuedConnection);
    return;
  }
  const bool wasRunning = _tween.running();
  // The clock timer ends the run even when no frame comes (a hidden window).
  _tween.run(0, 1, duration, [this] { _end(); });
  _ticker->start();
  Q_EMIT moved();
  if (!wasRunning) Q_EMIT runningChanged();
}

void TokenComposerFade::_end() {
  _ticker->stop();
  Q_EMIT moved();
  Q_EMIT runningChanged();
  Q_EMIT finished();
}

void TokenComposerFade::_watchMedia() {
  const auto read = [this](const halcy::HalcyMediaScope* media) {
    const bool animated = !media || !media->disableAnimations();
    if (animated == _animated) return;
    _animated = animated;
    Q_EMIT animatedChanged();
  };
  auto* media = halcy::HalcyMediaScope::maybeOf(this);
  disconnect(_media);
  if (media) {
    _media = connect(media, &halcy::HalcyMediaScope::changed, this, [read, media] { read(media); });
  }
  read(media);
}

void TokenComposerFade::componentComplete() {
  QQuickItem::componentComplete();
  _watchMedia();
}

void TokenComposerFade::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange) {
    _ticker->setDriver(data.window ? halcy::HalcyFrameDriver::of(data.window) : nullptr);
    if (isComponentComplete()) _watchMedia();
  }
}

}  // namespace lyrette
