#include "core/utils/controllers/state_controller.h"

#include <QCoroFuture>
#include <QPointer>
#include <QPromise>

namespace lyrette {

namespace {
ControllerObserver* processObserver = nullptr;
}  // namespace

void StateControllerBase::setObserver(ControllerObserver* observer) { processObserver = observer; }

ControllerObserver* StateControllerBase::observer() { return processObserver; }

StateControllerBase::StateControllerBase(QString name, QObject* parent)
    : QObject(parent), _name(std::move(name)) {
  if (processObserver) processObserver->onCreate(*this);
}

StateControllerBase::~StateControllerBase() { dispose(); }

void StateControllerBase::dispose() {
  if (_disposed) return;
  _disposed = true;
  if (processObserver) processObserver->onDispose(*this);
}

QString StateControllerBase::where() const {
  if (_running) return _name + QLatin1Char('.') + _running->handler;
  if (_driver && _driver->controller && _driver->controller != this) {
    return QStringLiteral("%1 <- %2.%3").arg(_name, _driver->controller->name(), _driver->handler);
  }
  return _name;
}

StateControllerBase::DrivenScope::DrivenScope(StateControllerBase& controller,
                                              std::optional<HandlerContext> driver)
    : _controller(controller), _previous(controller._driver) {
  controller._driver = std::move(driver);
}

StateControllerBase::DrivenScope::~DrivenScope() { _controller._driver = std::move(_previous); }

void StateControllerBase::reportError(const std::exception_ptr& error, const QString& stack) {
  if (processObserver) processObserver->onError(*this, error, stack);
}

void StateControllerBase::reportChange(const QString& stateTypeName) {
  if (processObserver) processObserver->onChange(*this, stateTypeName);
}

QCoro::Task<> StateControllerBase::handle(QString handler, Body<void> body, ErrorCallback error,
                                          QVariantMap metadata) {
  if (_disposed) co_return;
  QPointer<StateControllerBase> self(this);

  // Join the queue: wait for the handler before this one.
  QPromise<void> done;
  done.start();
  QFuture<void> previous = std::exchange(_tail, done.future());
  if (!previous.isFinished()) co_await previous;
  if (!self || _disposed) {
    done.finish();
    co_return;
  }

  _running = HandlerContext{this, handler, metadata};
  if (processObserver) processObserver->onHandler(*_running);
  std::exception_ptr failure;
  try {
    auto running = body();
    co_await std::move(running);
  } catch (...) {
    failure = std::current_exception();
  }
  if (self) {
    if (failure) reportError(failure);
    _running.reset();
  }
  if (failure && error) {
    try {
      auto handling = error(failure, QString());
      co_await std::move(handling);
    } catch (...) {
      // An error callback that fails has nowhere better to go than the observer.
      if (self) reportError(std::current_exception());
    }
  }
  done.finish();
}

QCoro::Task<bool> StateControllerBase::succeeded(QString handler, Body<bool> body,
                                                 ErrorCallback error) {
  auto running = outcome<bool>(std::move(handler), std::move(body), std::move(error));
  const auto result = co_await std::move(running);
  co_return result.value_or(false);
}

QCoro::Task<> StateControllerBase::rethrowing(QString handler, Body<void> body,
                                              ErrorCallback error) {
  std::exception_ptr recorded;
  // Each call is made into a task before it is awaited: GCC 12 destroys temporaries of a
  // co_await expression twice.
  ErrorCallback record = [&recorded, error = std::move(error)](std::exception_ptr failure,
                                                              QString stack) -> QCoro::Task<> {
    recorded = failure;
    if (!error) co_return;
    auto reporting = error(failure, stack);
    co_await std::move(reporting);
  };
  auto handling = handle(std::move(handler), std::move(body), std::move(record));
  co_await std::move(handling);
  if (recorded) std::rethrow_exception(recorded);
}

}  // namespace lyrette
