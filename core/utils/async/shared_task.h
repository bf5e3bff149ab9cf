#pragma once

#include "core/utils/async/detach.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <functional>
#include <memory>

namespace lyrette {

// One result awaited by any number of waiters (a QCoro task can be awaited only once).
// The work starts on the first get(); a failure is kept and rethrown to every waiter.
template <typename T>
class SharedTask {
 public:
  using Work = std::function<QCoro::Task<T>()>;

  explicit SharedTask(Work work) : _work(std::move(work)) {}

  QCoro::Task<T> get() {
    if (!_future) start();
    QFuture<T> future = *_future;
    co_return co_await future;
  }

  bool started() const { return _future.has_value(); }
  // Lets go of the result, for the process's end; no get() may follow.
  void release() { _future.reset(); }

 private:
  void start() {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    _future = promise->future();
    detach(run(std::move(_work), promise));
  }

  static QCoro::Task<> run(Work work, std::shared_ptr<QPromise<T>> promise) {
    try {
      promise->addResult(co_await work());
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  }

  Work _work;
  std::optional<QFuture<T>> _future;
};

}  // namespace lyrette
