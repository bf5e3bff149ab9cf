#pragma once

// Small awaitable helpers of the package: a wait with a time limit and one result shared by
// several waiters (a QCoro task can be awaited only once).

#include "net_middleware/clock_port.h"
#include "net_middleware/http_request.h"

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace netmw::detail {

template <typename T>
struct LimitState {
  std::optional<T> value;
  std::exception_ptr error;
  bool finished = false;
  bool timedOut = false;
  std::coroutine_handle<> waiter;
  std::unique_ptr<TimerHandle> timer;
};

template <typename T>
QCoro::Task<> driveLimited(QCoro::Task<T> task, std::shared_ptr<LimitState<T>> state) {
  try {
    state->value.emplace(co_await std::move(task));
  } catch (...) {
    state->error = std::current_exception();
  }
  state->finished = true;
  if (auto waiter = std::exchange(state->waiter, {})) waiter.resume();
}

// Waits for task, or for limit on clock, whichever comes first. When the limit comes first,
// onTimeout runs (it should make the task let go of what it holds), the wait fails with
// timeoutError(), and whatever the task still returns is dropped. With lanes, the limit stands
// still while the task waits for a lane, and runs in full again from the moment it gets one.
template <typename T>
QCoro::Task<T> withLimit(Clock& clock, std::chrono::milliseconds limit, QCoro::Task<T> task,
                         std::function<void()> onTimeout,
                         std::function<std::exception_ptr()> timeoutError,
                         const std::shared_ptr<LaneSignal>& lanes = nullptr) {
  auto state = std::make_shared<LimitState<T>>();
  // A dropped QCoro task runs on to its end; the state outlives whichever side ends first.
  [[maybe_unused]] auto driving = driveLimited(std::move(task), state);
  if (!state->finished) {
    const std::weak_ptr<LimitState<T>> weak = state;
    const auto arm = [&clock, limit, weak, onTimeout = std::move(onTimeout)] {
      auto locked = weak.lock();
      if (!locked || locked->finished || locked->timedOut) return;
      locked->timer = clock.schedule(limit, [weak, onTimeout] {
        auto locked = weak.lock();
        if (!locked || locked->finished || locked->timedOut) return;
        locked->timedOut = true;
        auto waiter = std::exchange(locked->waiter, {});
        if (onTimeout) onTimeout();
        if (waiter) waiter.resume();
      });
    };
    if (lanes) {
      QObject::connect(lanes.get(), &LaneSignal::waiting, lanes.get(), [weak] {
        if (auto locked = weak.lock()) locked->timer.reset();
      });
      QObject::connect(lanes.get(), &LaneSignal::admitted, lanes.get(), arm);
    }
    if (!lanes || !lanes->isWaiting()) arm();
    struct Wait {
      LimitState<T>* state;
      bool await_ready() const noexcept { return state->finished || state->timedOut; }
      void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
      void await_resume() const noexcept {}
    };
    co_await Wait{state.get()};
  }
  if (state->timedOut) std::rethrow_exception(timeoutError());
  // Not from inside the timer's own callback: that path kept it above.
  state->timer.reset();
  if (state->error) std::rethrow_exception(state->error);
  co_return std::move(*state->value);
}

// One outcome handed to every waiter, also to those that come after it is known.
template <typename T>
class SharedResult {
 public:
  void complete(T value) {
    _value.emplace(std::move(value));
    settle();
  }
  void fail(std::exception_ptr error) {
    _error = std::move(error);
    settle();
  }
  bool isSettled() const { return _settled; }

  // The caller keeps this object alive until the wait ends.
  QCoro::Task<T> wait() {
    struct Wait {
      SharedResult* result;
      bool await_ready() const noexcept { return result->_settled; }
      void await_suspend(std::coroutine_handle<> handle) { result->_waiters.push_back(handle); }
      void await_resume() const noexcept {}
    };
    co_await Wait{this};
    if (_error) std::rethrow_exception(_error);
    // A copy for each waiter: QCoro moves from a non-const lvalue given to co_return.
    const T& shared = *_value;
    co_return shared;
  }

 private:
  void settle() {
    _settled = true;
    for (auto waiter : std::exchange(_waiters, {})) waiter.resume();
  }

  std::optional<T> _value;
  std::exception_ptr _error;
  bool _settled = false;
  std::vector<std::coroutine_handle<>> _waiters;
};

}  // namespace netmw::detail
