#pragma once

#include "core/app/window/window_chrome_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

namespace lyrette {

// The state behind the start-up failure screen: its retry and whether one is running.
class StartupFailureState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the start function")
  Q_PROPERTY(bool retrying READ retrying NOTIFY retryingChanged)
  Q_PROPERTY(lyrette::WindowChromeController* windowChrome READ windowChrome CONSTANT)
  // The texts of the system's language: no language choice is loaded on this screen.
  Q_PROPERTY(QObject* texts READ texts CONSTANT)

 public:
  // Yields true when the application was mounted in place of the failure screen.
  using Retry = std::function<QCoro::Task<bool>()>;

  // Attaches its own window chrome at once, so the caption buttons work without a load.
  explicit StartupFailureState(Retry retry, QObject* parent = nullptr);
  ~StartupFailureState() override;

  WindowChromeController* windowChrome() const { return _windowChrome.get(); }
  QObject* texts() const { return _texts.get(); }

  bool retrying() const { return _retrying; }
  Q_INVOKABLE void retry();

 Q_SIGNALS:
  void retryingChanged();

 private:
  QCoro::Task<> _retry();
  void setRetrying(bool retrying);

  Retry _retryFunction;
  std::unique_ptr<WindowChromeController> _windowChrome;
  std::unique_ptr<QObject> _texts;
  bool _retrying = false;
};

}  // namespace lyrette
