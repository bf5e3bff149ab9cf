#include "core/widgets/waveform/waveform_items.h"

#include "core/widgets/waveform/waveform_math.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

namespace lyrette {

WaveformBars::WaveformBars(QQuickItem* parent) : ThemedPaintedItem(parent) {
  setImplicitSize(20, 20);
  connect(this, &QQuickItem::windowChanged, this, &WaveformBars::follow);
}

void WaveformBars::setClock(double clock) {
  if (_clock == clock) return;
  _clock = clock;
  repaintIf(true);
  Q_EMIT clockChanged();
}

void WaveformBars::setAmplitude(double amplitude) {
  if (_amplitude == amplitude) return;
  _amplitude = amplitude;
  repaintIf(true);
  Q_EMIT amplitudeChanged();
}

void WaveformBars::setAnimate(bool animate) {
  if (_animate == animate) return;
  _animate = animate;
  _sinceTick.start();
  follow(window());
  if (animate) update();
  Q_EMIT animateChanged();
}

void WaveformBars::setColor(const QColor& color) {
  if (_color == color) return;
  _color = color;
  repaintIf(true);
  Q_EMIT colorChanged();
}

void WaveformBars::follow(QQuickWindow* window) {
  disconnect(_frames);
  // One step per frame while animating and shown; nothing runs while the bars stand still
  // or are hidden (a screen's hidden loading block would otherwise repaint, and keep the
  // window drawing, on every frame).
  if (window && _animate && isVisible())
    _frames = connect(window, &QQuickWindow::afterAnimating, this, &WaveformBars::tick);
}

void WaveformBars::itemChange(ItemChange change, const ItemChangeData& value) {
  ThemedPaintedItem::itemChange(change, value);
  if (change != ItemVisibleHasChanged) return;
  // Shown again, the wave goes on from where it stopped.
  _sinceTick.start();
  follow(window());
  if (value.boolValue && _animate) update();
}

void WaveformBars::tick() {
  const double seconds = _sinceTick.restart() / 1000.0;
  setClock(std::fmod(_clock + seconds / WaveformMath::loopSeconds, 1.0));
}

void WaveformBars::paint(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(_color.alpha() > 0 ? _color : scheme().onSurface);
  for (const auto& bar : WaveformMath::barsFor(_clock, _amplitude, width(), height())) {
    painter->drawRoundedRect(QRectF(bar.x, bar.baseline - bar.height, bar.width, bar.height),
                             bar.width / 2, bar.width / 2);
  }
}

WaveformMark::WaveformMark(QQuickItem* parent) : ThemedPaintedItem(parent) {
  setImplicitSize(20, 20);
}

void WaveformMark::setOutcome(int outcome) {
  if (_outcome == outcome) return;
  _outcome = outcome;
  repaintIf(true);
  Q_EMIT outcomeChanged();
}

void WaveformMark::setProgress(double progress) {
  if (_progress == progress) return;
  _progress = progress;
  repaintIf(true);
  Q_EMIT progressChanged();
}

void WaveformMark::paint(QPainter* painter) {
  const double drawn = WaveformMath::drawProgress(_progress);
  if (drawn <= 0) return;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->scale(width() / 24, height() / 24);
  const QColor color = _outcome == 1 ? scheme().error : scheme().onSurface;
  painter->setPen(
      QPen(color, WaveformMath::markStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter->setBrush(Qt::NoBrush);
  const QPainterPath mark =
      _outcome == 1 ? WaveformMath::failureMark() : WaveformMath::successMark();
  painter->drawPath(WaveformMath::partial(mark, drawn));
}

}  // namespace lyrette
