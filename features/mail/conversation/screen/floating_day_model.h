#pragma once

#include "core/utils/app_clock.h"
#include "core/widgets/feed/feed_geometry.h"
#include "core/widgets/feed/letter_feed_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lyrette {

// The floating day pill at the top of a thread: which day it names, whether its content
// shows, how far a header arriving from below pushes it up, and its fade after the feed rests.
class FloatingDayModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(bool contentShown READ contentShown NOTIFY changed)
  Q_PROPERTY(QString label READ label NOTIFY changed)
  Q_PROPERTY(double pushUp READ pushUp NOTIFY changed)
  Q_PROPERTY(double gap READ gap NOTIFY changed)
  Q_PROPERTY(double chipHeight READ chipHeight WRITE setChipHeight NOTIFY changed)
  Q_PROPERTY(double borderInset READ borderInset WRITE setBorderInset NOTIFY changed)
  // The thread's feed: its published geometry and idle flag drive the pill.
  Q_PROPERTY(lyrette::LetterFeedController* controller READ controller WRITE setController NOTIFY
                 controllerChanged)

 public:
  static constexpr std::chrono::milliseconds hideAfter{1200};
  static constexpr std::chrono::milliseconds fade{200};
  static constexpr double outerGap = 8;

  struct Answers {
    std::function<std::optional<QString>(qint64 seq)> labelOf;
    std::function<bool(qint64 seq)> opensDay;
    std::function<bool(qint64 seq)> headerBelow;
  };

  explicit FloatingDayModel(QObject* parent = nullptr);
  FloatingDayModel(Clock& clock, QObject* parent = nullptr);
  ~FloatingDayModel() override;

  void setAnswers(Answers answers) { _answers = std::move(answers); }

  bool shown() const { return _shown; }
  bool contentShown() const { return _contentShown; }
  const QString& label() const { return _label; }
  double pushUp() const { return _pushUp; }
  double gap() const { return outerGap - _borderInset; }
  double chipHeight() const { return _chipHeight; }
  void setChipHeight(double height);
  double borderInset() const { return _borderInset; }
  void setBorderInset(double inset);

  LetterFeedController* controller() const { return _controller; }
  // The listeners move to another controller; the pending hide stays with the view.
  void setController(LetterFeedController* controller);

  void onGeometry(const FeedGeometry& geometry);
  void onIdle(bool idle);
  // The answers read otherwise now (another language): the pill names its day anew.
  void answersChanged();
  void dispose();

 Q_SIGNALS:
  void changed();
  void controllerChanged();

 private:
  Clock& _clock;
  Answers _answers;
  bool _shown = false;
  bool _contentShown = false;
  QString _label;
  double _pushUp = 0;
  double _chipHeight = 0;
  double _borderInset = 0;
  std::optional<FeedGeometry> _last;
  std::unique_ptr<TimerHandle> _hideTimer;
  QPointer<LetterFeedController> _controller;
  QMetaObject::Connection _geometryConnection;
  QMetaObject::Connection _idleConnection;
};

}  // namespace lyrette
