#include "core/app/app_exit.h"

#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"

#include <QCloseEvent>

#include <algorithm>

namespace lyrette {

AppExit::AppExit(Clock& clock) : _clock(clock) {}

AppExit::~AppExit() = default;

AppExit& AppExit::process() {
  static AppExit exit;
  return exit;
}

QCoro::Task<> AppExit::requestExit() {
  // A listener may come or go while another one runs.
  const std::vector<std::pair<quint64, Listener>> listeners = _listeners;
  for (const auto& [id, listener] : listeners) {
    const bool held = std::any_of(_listeners.begin(), _listeners.end(),
                                  [id = id](const auto& entry) { return entry.first == id; });
    if (!held || !listener) continue;
    try {
      co_await listener();
    } catch (const std::exception& error) {
      logWarning(QStringLiteral("[AppExit] A listener failed before exit: %1")
                     .arg(QString::fromUtf8(error.what())));
    }
  }
}

void AppExit::watch(QWindow* window) {
  if (_watched) _watched->removeEventFilter(this);
  _watched = window;
  _confirmed = false;
  if (window) window->installEventFilter(this);
}

bool AppExit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close || watched != _watched || _confirmed)
    return QObject::eventFilter(watched, event);
  event->ignore();
  if (!_waiting) detach(_closeAfterListeners());
  return true;
}

void AppExit::_confirmClose() {
  if (!_waiting) return;
  _waiting = false;
  _confirmed = true;
  // Not inside the close event that is being held.
  if (_watched) QMetaObject::invokeMethod(_watched.data(), &QWindow::close, Qt::QueuedConnection);
}

QCoro::Task<> AppExit::_closeAfterListeners() {
  _waiting = true;
  _patience = _clock.schedule(patience, [self = QPointer<AppExit>(this)] {
    if (self) self->_confirmClose();
  });
  co_await requestExit();
  _confirmClose();
}

AppExitListener::AppExitListener(AppExit::Listener listener, AppExit& exit)
    : _exit(&exit), _id(exit._nextId++) {
  exit._listeners.emplace_back(_id, std::move(listener));
}

AppExitListener::~AppExitListener() {
  if (!_exit) return;
  std::erase_if(_exit->_listeners, [this](const auto& entry) { return entry.first == _id; });
}

}  // namespace lyrette
