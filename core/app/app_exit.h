#pragma once

#include "core/utils/app_clock.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace lyrette {

// What the application finishes before it ends: closing the watched window first waits for
// every exit listener (a screen writing down where the reader was, say), then closes it.
class AppExit : public QObject {
  Q_OBJECT

 public:
  using Listener = std::function<QCoro::Task<>()>;
  // A listener that takes longer is left behind, so a stuck write never keeps the window open.
  static constexpr std::chrono::milliseconds patience{2000};

  explicit AppExit(Clock& clock = Clock::system());
  ~AppExit() override;

  // The process's one.
  static AppExit& process();

  // Runs every listener held now, one after another; a failure is logged and the rest still run.
  QCoro::Task<> requestExit();
  // The window's close events wait for requestExit (at most patience), then close it.
  void watch(QWindow* window);
  bool isWatching(QWindow* window) const { return _watched == window; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class AppExitListener;
  QCoro::Task<> _closeAfterListeners();
  void _confirmClose();

  Clock& _clock;
  std::unique_ptr<TimerHandle> _patience;
  std::vector<std::pair<quint64, Listener>> _listeners;
  quint64 _nextId = 1;
  QPointer<QWindow> _watched;
  bool _waiting = false;
  bool _confirmed = false;
};

// Holds one exit listener for as long as it lives.
class AppExitListener {
 public:
  explicit AppExitListener(AppExit::Listener listener, AppExit& exit = AppExit::process());
  ~AppExitListener();
  AppExitListener(const AppExitListener&) = delete;
  AppExitListener& operator=(const AppExitListener&) = delete;

 private:
  QPointer<AppExit> _exit;
  quint64 _id;
};

}  // namespace lyrette
