#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace lyrette {

// The state behind the start-up failure screen: its retry and whether one is running.
class StartupFailureState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the start function")
  Q_PROPERTY(bool retrying READ retrying NOTIFY retryingChanged)

 public:
  // Yields true when the application was mounted in place of the failure screen.
  using Retry = std::function<QCoro::Task<bool>()>;

  explicit StartupFailureState(Retry retry, QObject* parent = nullptr);

  bool retrying() const { return _retrying; }
  Q_INVOKABLE void retry();

 Q_SIGNALS:
  void retryingChanged();

 private:
  QCoro::Task<> _retry();
  void setRetrying(bool retrying);

  Retry _retryFunction;
  bool _retrying = false;
};

}  // namespace lyrette
