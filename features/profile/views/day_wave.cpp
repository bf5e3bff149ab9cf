#include "features/profile/views/day_wave.h"

#include "core/l10n/app_localizations.h"
#include "core/l10n/icu_dates.h"
#include "core/widgets/reactions/reaction_panel_items.h"
#include "features/profile/screen/choice_menu_model.h"
#include "features/profile/screen/settings_kit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

namespace lyrette {

DayWave::DayWave(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  setAcceptedMouseButtons(Qt::LeftButton);
  setAcceptTouchEvents(true);
  setActiveFocusOnTab(true);
  setCursor(Qt::PointingHandCursor);
  _time.start();
  _motionWatch = new ReducedMotionWatch(this, [this](bool reduced) { _reduced = reduced; });
}

DayWave::~DayWave() = default;

void DayWave::componentComplete() {
  QQuickPaintedItem::componentComplete();
  const AppLocalizations* texts = followCatalog(this, [this](const AppLocalizations* next) {
    if (next) setClockFormat(ClockFormat::of(*next, false));
  });
  if (texts) setClockFormat(ClockFormat::of(*texts, false));
  _motionWatch->refresh();
}

void DayWave::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickPaintedItem::itemChange(change, data);
  if (change == ItemSceneChange) {
    disconnect(_frames);
    if (data.window) animate();
  }
}

void DayWave::setHour(int hour) {
  // The wave keeps its own hour once it has one.
  if (_hourSet) return;
  _hourSet = true;
  _motion = DayWaveMotion(hour);
  Q_EMIT hourChanged();
  Q_EMIT crestChanged();
  update();
}

double DayWave::now() const {
  return _time.nsecsElapsed() / 1e9;
}

bool DayWave::reduced() const {
  return _reduced;
}

double DayWave::crest() const {
  return _motion.crest(now());
}

void DayWave::setBarColor(const QColor& color) {
  if (color == _bar) return;
  _bar = color;
  Q_EMIT colorsChanged();
  update();
}

void DayWave::setCrestColor(const QColor& color) {
  if (color == _crestColor) return;
  _crestColor = color;
  Q_EMIT colorsChanged();
  update();
}

void DayWave::setClockFormat(const ClockFormat& clock) {
  if (clock == _clock) return;
  _clock = clock;
  Q_EMIT textsChanged();
  Q_EMIT hourChanged();
  Q_EMIT crestChanged();
}

QString DayWave::value() const {
  return _clock.time(hour());
}

QString DayWave::increasedValue() const {
  return _clock.time(DigestWave::step(hour(), 1));
}

QString DayWave::decreasedValue() const {
  return _clock.time(DigestWave::step(hour(), -1));
}

QStringList DayWave::crestPartsOf(const ClockFormat& clock, int hour) {
  const QString text = clock.time(hour);
  const std::optional<QString> period = clock.period(hour);
  const qsizetype at = period && !period->isEmpty() ? text.indexOf(*period) : -1;
  if (at < 0) return {text, QString(), QString()};
  return {text.left(at), *period, text.mid(at + period->size())};
}

QString DayWave::hourLabelOf(const ClockFormat& clock, int hour) {
  if (!clock.twelveHour) return QLocale(clock.localeName).toString(hour);
  // The locale's own form of a bare hour ("6 AM"): the skeleton "j".
  return l10n::formatSkeleton(clock.localeName, QStringLiteral("j"), QDate(2000, 1, 1),
                              QTime(hour, 0));
}

QStringList DayWave::crestParts() const {
  const int shown = std::clamp(int(std::round(crest())), 0, 23);
  return crestPartsOf(_clock, shown);
}

QStringList DayWave::hourLabels() const {
  QStringList labels;
  for (const int h : kLabelledHours) labels << hourLabelOf(_clock, h);
  return labels;
}

double DayWave::rideLeft(double center, double labelWidth) const {
  return std::clamp(center - labelWidth / 2, 0.0, std::max(width() - labelWidth, 0.0));
}

void DayWave::apply(std::optional<int> chosen) {
  if (chosen) {
    Q_EMIT hourChanged();
    Q_EMIT hourPicked(*chosen);
  }
  Q_EMIT crestChanged();
  update();
  animate();
}

// While the crest moves, every frame of the window repaints it; at rest nothing is asked for.
void DayWave::animate() {
  if (!window() || !_motion.moving(now()) || _frames) return;
  _frames = connect(window(), &QQuickWindow::frameSwapped, this, [this] {
    Q_EMIT crestChanged();
    update();
    if (!_motion.moving(now())) {
      disconnect(_frames);
      _frames = {};
      Q_EMIT crestChanged();
      update();
    }
  });
}

void DayWave::stepBy(int d) {
  apply(_motion.step(d, now(), reduced()));
}

void DayWave::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
      stepBy(1);
      break;
    case Qt::Key_Left:
    case Qt::Key_Down:
      stepBy(-1);
      break;
    default:
      event->ignore();
      return;
  }
  event->accept();
}

void DayWave::mousePressEvent(QMouseEvent* event) {
  // Touch arrives through touchEvent; only a real mouse's primary button grabs here.
  if (event->button() != Qt::LeftButton ||
      event->pointingDevice()->type() != QInputDevice::DeviceType::Mouse) {
    event->ignore();
    return;
  }
  forceActiveFocus(Qt::MouseFocusReason);
  setKeepMouseGrab(true);
  apply(_motion.grab(event->position().x(), width(), now(), reduced()));
  event->accept();
}

void DayWave::mouseMoveEvent(QMouseEvent* event) {
  apply(_motion.follow(event->position().x(), width(), now()));
}

void DayWave::mouseReleaseEvent(QMouseEvent*) {
  setKeepMouseGrab(false);
  _motion.letGo(now(), reduced());
  apply(std::nullopt);
}

void DayWave::mouseUngrabEvent() {
  if (!_motion.dragging() || _touchStart) return;
  _motion.letGo(now(), reduced());
  apply(std::nullopt);
}

void DayWave::touchEvent(QTouchEvent* event) {
  if (event->points().isEmpty()) return;
  const QPointF at = event->points().first().position();
  switch (event->type()) {
    case QEvent::TouchBegin:
      _touchStart = at;
      _touchDrag = false;
      break;
    case QEvent::TouchUpdate:
      if (!_touchStart) break;
      if (!_touchDrag) {
        const QPointF moved = at - *_touchStart;
        // Only a horizontal drag is the wave's; a vertical one is left to the page's scroll.
        if (std::abs(moved.x()) < QGuiApplication::styleHints()->startDragDistance() ||
            std::abs(moved.x()) < std::abs(moved.y()))
          break;
        _touchDrag = true;
        setKeepTouchGrab(true);
        apply(_motion.grab(_touchStart->x(), width(), now(), reduced()));
      }
      apply(_motion.follow(at.x(), width(), now()));
      break;
    case QEvent::TouchEnd:
      if (_touchDrag) {
        _motion.letGo(now(), reduced());
        apply(std::nullopt);
      } else if (_touchStart) {
        apply(_motion.tap(at.x(), width(), now(), reduced()));
      }
      _touchStart.reset();
      _touchDrag = false;
      setKeepTouchGrab(false);
      break;
    case QEvent::TouchCancel:
      touchUngrabEvent();
      break;
    default:
      break;
  }
  event->accept();
}

void DayWave::touchUngrabEvent() {
  if (_touchDrag) {
    _motion.letGo(now(), reduced());
    apply(std::nullopt);
  }
  _touchStart.reset();
  _touchDrag = false;
}

void DayWave::paint(QPainter* painter) {
  const double w = width(), h = height();
  if (w <= 0 || h <= 0) return;
  const double column = w / 24;
  const double stroke = DigestWave::strokeFor(column);
  const double at = crest();
  const int lit = int(std::round(at));
  painter->setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 24; ++i) {
    const double length = DigestWave::barLength(i, at, h, stroke);
    const double x = (i + 0.5) * column;
    QPen pen(i == lit ? _crestColor : _bar, stroke, Qt::SolidLine, Qt::RoundCap);
    painter->setPen(pen);
    painter->drawLine(QPointF(x, h / 2 - (length - stroke) / 2),
                      QPointF(x, h / 2 + (length - stroke) / 2));
  }
}

}  // namespace lyrette
