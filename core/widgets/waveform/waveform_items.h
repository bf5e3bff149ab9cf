#pragma once

#include "core/widgets/states/themed_painted_item.h"

#include <QtQml/qqmlregistration.h>
#include <QElapsedTimer>

namespace lyrette {

// The loop of the waveform indicator: eight bars drawn for the clock value. While animating,
// the clock runs 0 → 1 every 2 s (the first run from 0.35); turned off it keeps its value and
// continues from there.
class WaveformBars : public ThemedPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double clock READ clock WRITE setClock NOTIFY clockChanged)
  Q_PROPERTY(double amplitude READ amplitude WRITE setAmplitude NOTIFY amplitudeChanged)
  Q_PROPERTY(bool animate READ animate WRITE setAnimate NOTIFY animateChanged)
  // Invalid or transparent: the scheme's on-surface colour.
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit WaveformBars(QQuickItem* parent = nullptr);

  double clock() const { return _clock; }
  void setClock(double clock);
  double amplitude() const { return _amplitude; }
  void setAmplitude(double amplitude);
  bool animate() const { return _animate; }
  void setAnimate(bool animate);
  QColor color() const { return _color; }
  void setColor(const QColor& color);

  void paint(QPainter* painter) override;

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;

 Q_SIGNALS:
  void clockChanged();
  void amplitudeChanged();
  void animateChanged();
  void colorChanged();

 private:
  void tick();
  void follow(QQuickWindow* window);

  double _clock = 0.35;
  double _amplitude = 1;
  bool _animate = false;
  QColor _color;
  QElapsedTimer _sinceTick;
  QMetaObject::Connection _frames;
};

// The outcome mark: a drawn check (success) or a circled exclamation mark (failure), drawn
// along its length as progress runs 0 → 1.
class WaveformMark : public ThemedPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // 0 success, 1 failure.
  Q_PROPERTY(int outcome READ outcome WRITE setOutcome NOTIFY outcomeChanged)
  Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)

 public:
  explicit WaveformMark(QQuickItem* parent = nullptr);

  int outcome() const { return _outcome; }
  void setOutcome(int outcome);
  double progress() const { return _progress; }
  void setProgress(double progress);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void outcomeChanged();
  void progressChanged();

 private:
  int _outcome = 0;
  double _progress = 0;
};

}  // namespace lyrette
