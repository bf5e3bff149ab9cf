#pragma once

#include "core/utils/app_clock.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

namespace lyrette {

// The retry notice a failed refresh leaves: failure → none while a retry runs → success (then
// dismissed after the 750 ms hold) or failure again. A retry while one runs is ignored.
class RetryNotice : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the refresh that failed")
  // -1 while a retry runs, 0 success, 1 failure.
  Q_PROPERTY(int outcome READ outcome NOTIFY outcomeChanged)

 public:
  using Action = std::function<QCoro::Task<>()>;
  enum Outcome { running = -1, success = 0, failure = 1 };

  RetryNotice(Action retry, Clock& clock, QObject* parent = nullptr);
  ~RetryNotice() override;

  int outcome() const { return _outcome; }
  Q_INVOKABLE void retry();
  // The notice's toast went away: a retry that ends later changes nothing.
  void close();

 Q_SIGNALS:
  void outcomeChanged();
  void dismissRequested();

 private:
  QCoro::Task<> _retry();
  void setOutcome(int outcome);

  Action _action;
  Clock& _clock;
  int _outcome = failure;
  bool _closed = false;
  std::unique_ptr<TimerHandle> _hold;
};

}  // namespace lyrette
