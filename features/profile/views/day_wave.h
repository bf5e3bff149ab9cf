#pragma once

#include "core/app/date_format.h"
#include "features/profile/screen/day_wave_motion.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QStringList>

#include <optional>

namespace lyrette {

class ReducedMotionWatch;

// The day wave of the digest hour: 24 bars, one per hour, with a raised-cosine crest over the
// chosen hour that follows a mouse drag, a touch tap or drag, and the arrow keys. The bars are
// painted (every scene graph); the labels are laid out by the view from the texts here.
class DayWave : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The hour it starts at; later changes do not move it.
  Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY hourChanged)
  Q_PROPERTY(double crest READ crest NOTIFY crestChanged)
  Q_PROPERTY(QColor barColor READ barColor WRITE setBarColor NOTIFY colorsChanged)
  Q_PROPERTY(QColor crestColor READ crestColor WRITE setCrestColor NOTIFY colorsChanged)
  // The slider's value for assistive technologies: the chosen hour's clock text.
  Q_PROPERTY(QString value READ value NOTIFY hourChanged)
  Q_PROPERTY(QString increasedValue READ increasedValue NOTIFY hourChanged)
  Q_PROPERTY(QString decreasedValue READ decreasedValue NOTIFY hourChanged)
  // The crest label in three parts: before the period, the period (muted), after it.
  Q_PROPERTY(QStringList crestParts READ crestParts NOTIFY crestChanged)
  // The labels of the hours 0, 6, 12, 18 and 23.
  Q_PROPERTY(QStringList hourLabels READ hourLabels NOTIFY textsChanged)

 public:
  static constexpr std::array<int, 5> kLabelledHours{0, 6, 12, 18, 23};

  explicit DayWave(QQuickItem* parent = nullptr);
  ~DayWave() override;

  int hour() const { return _motion.hour(); }
  void setHour(int hour);
  double crest() const;
  QColor barColor() const { return _bar; }
  void setBarColor(const QColor& color);
  QColor crestColor() const { return _crestColor; }
  void setCrestColor(const QColor& color);
  QString value() const;
  QString increasedValue() const;
  QString decreasedValue() const;
  QStringList crestParts() const;
  QStringList hourLabels() const;

  void setClockFormat(const ClockFormat& clock);
  // The label texts of an hour's crest: before, period, after (the period empty in 24 hours).
  static QStringList crestPartsOf(const ClockFormat& clock, int hour);
  static QString hourLabelOf(const ClockFormat& clock, int hour);
  // The left edge of a label of that width riding at center, kept inside the wave.
  Q_INVOKABLE double rideLeft(double center, double labelWidth) const;
  Q_INVOKABLE double centerOf(double position) const { return (position + 0.5) * width() / 24; }
  Q_INVOKABLE void stepBy(int d);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void hourChanged();
  // Each newly chosen hour.
  void hourPicked(int hour);
  void crestChanged();
  void colorsChanged();
  void textsChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void touchEvent(QTouchEvent* event) override;
  void touchUngrabEvent() override;

 private:
  double now() const;
  bool reduced() const;
  void apply(std::optional<int> chosen);
  void animate();

  DayWaveMotion _motion{19};
  bool _hourSet = false;
  QColor _bar = Qt::gray;
  QColor _crestColor = Qt::black;
  ClockFormat _clock;
  QElapsedTimer _time;
  ReducedMotionWatch* _motionWatch = nullptr;
  bool _reduced = false;
  QMetaObject::Connection _frames;
  // A touch: where it went down, and whether it has become a horizontal drag.
  std::optional<QPointF> _touchStart;
  bool _touchDrag = false;
};

}  // namespace lyrette
