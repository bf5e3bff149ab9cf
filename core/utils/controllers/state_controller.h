#pragma once

#include <QCoroTask>
#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <optional>

namespace lyrette {

class StateControllerBase;

// What a running handler is: its controller, its name and its metadata.
struct HandlerContext {
  StateControllerBase* controller = nullptr;
  QString handler;
  QVariantMap metadata;
};

// The process-wide observer of every controller's lifecycle, handlers, changes and failures.
class ControllerObserver {
 public:
  virtual ~ControllerObserver() = default;
  virtual void onCreate(StateControllerBase& controller) = 0;
  virtual void onHandler(const HandlerContext& context) = 0;
  virtual void onChange(StateControllerBase& controller, const QString& stateTypeName) = 0;
  virtual void onError(StateControllerBase& controller, const std::exception_ptr& error,
                       const QString& stack) = 0;
  virtual void onDispose(StateControllerBase& controller) = 0;
};

// Holds the name, the disposed flag and the FIFO handler queue of a state controller.
// Handlers of one controller run strictly one after another in the order submitted; a failed
// handler is reported to the observer (then to its own error callback) and never escapes.
class StateControllerBase : public QObject {
  Q_OBJECT

 public:
  using ErrorCallback = std::function<QCoro::Task<>(std::exception_ptr error, QString stack)>;
  template <typename T>
  using Body = std::function<QCoro::Task<T>()>;

  // Installed once at start-up, before any controller exists.
  static void setObserver(ControllerObserver* observer);
  static ControllerObserver* observer();

  ~StateControllerBase() override;

  const QString& name() const { return _name; }
  bool isDisposed() const { return _disposed; }
  // Stops the controller: queued and later handlers do not run. Idempotent.
  void dispose();

  // Where the controller is acting: its name; "<name>.<handler>" inside its own handler;
  // "<name> <- <other>.<handler>" while driven from another controller's handler.
  QString where() const;

  // The controller's error hook: hands a failure that happened on its behalf (outside or
  // inside a handler) to the observer.
  void reportError(const std::exception_ptr& error, const QString& stack = {});

  // The context of this controller's running handler, to hand to controllers it drives.
  std::optional<HandlerContext> runningHandler() const { return _running; }

  // While alive, this controller counts as driven from the given handler of another controller.
  class DrivenScope {
   public:
    DrivenScope(StateControllerBase& controller, std::optional<HandlerContext> driver);
    ~DrivenScope();
    DrivenScope(const DrivenScope&) = delete;
    DrivenScope& operator=(const DrivenScope&) = delete;

   private:
    StateControllerBase& _controller;
    std::optional<HandlerContext> _previous;
  };

  // Runs body as one handler; completes normally whether the body failed or not.
  QCoro::Task<> handle(QString handler, Body<void> body, ErrorCallback error = {},
                       QVariantMap metadata = {});

  // The body's result, or none when the handler failed or did not run.
  template <typename T>
  QCoro::Task<std::optional<T>> outcome(QString handler, Body<T> body, ErrorCallback error = {}) {
    std::optional<T> result;
    // GCC 12 destroys temporaries of a co_await expression twice (a capturing body would be
    // freed twice): each call is made into a task first and awaited on its own.
    Body<void> keep = [&result, body = std::move(body)]() -> QCoro::Task<> {
      auto running = body();
      result.emplace(co_await std::move(running));
    };
    auto handling = handle(std::move(handler), std::move(keep), std::move(error));
    co_await std::move(handling);
    co_return result;
  }

  // True only when the body ran and yielded true.
  QCoro::Task<bool> succeeded(QString handler, Body<bool> body, ErrorCallback error = {});

  // Like handle, but a failure of the body is thrown again to the caller once the handler
  // (and the error callback) has finished.
  QCoro::Task<> rethrowing(QString handler, Body<void> body, ErrorCallback error = {});

 Q_SIGNALS:
  void stateChanged();

 protected:
  explicit StateControllerBase(QString name, QObject* parent = nullptr);
  void reportChange(const QString& stateTypeName);

 private:
  QString _name;
  bool _disposed = false;
  std::optional<HandlerContext> _running;
  std::optional<HandlerContext> _driver;
  // Completes when the last submitted handler has finished; the next one waits for it.
  QFuture<void> _tail;
};

// A controller owning one immutable state value of type S (a Q_GADGET with operator==),
// replaced whole; the observer and QML hear of a change only when the value differs.
template <typename S>
class StateController : public StateControllerBase {
 public:
  const S& state() const { return _state; }

 protected:
  StateController(QString name, S initial, QObject* parent = nullptr)
      : StateControllerBase(std::move(name), parent), _state(std::move(initial)) {}

  void setState(S next) {
    if (isDisposed() || next == _state) return;
    _state = std::move(next);
    reportChange(stateTypeName());
    Q_EMIT stateChanged();
  }

 private:
  static QString stateTypeName() {
    const QString full = QString::fromLatin1(S::staticMetaObject.className());
    const auto separator = full.lastIndexOf(QLatin1String("::"));
    return separator >= 0 ? full.mid(separator + 2) : full;
  }

  S _state;
};

}  // namespace lyrette
