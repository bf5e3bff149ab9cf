#pragma once

#include "core/data/sources/local/sql/sql_connection.h"

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace lyrette {

// The one thread that owns a SQLite connection. Work is posted to it and answered through a
// future the caller awaits on its own thread; jobs run strictly in the order they were posted.
// The first job opens the connection; when opening fails, every job fails with that error.
class SqlWorker {
 public:
  using Opener = std::function<void(SqlConnection&)>;

  explicit SqlWorker(Opener opener);
  // Lets every posted job finish, then closes the connection. Needs no event loop, so it
  // also works for a database that outlives the application object.
  ~SqlWorker();
  SqlWorker(const SqlWorker&) = delete;
  SqlWorker& operator=(const SqlWorker&) = delete;

  // Runs work with the open connection on the worker. Whatever work throws (or the opening
  // threw) is rethrown to the awaiting caller. Work must not touch the caller's objects.
  template <typename T>
  QCoro::Task<T> run(std::function<T(SqlConnection&)> work) {
    return submit<T>([this, work = std::move(work)] { return work(connection()); });
  }

  // Runs work on the worker that needs no connection (so it runs even when opening failed).
  template <typename T>
  QCoro::Task<T> runWithoutConnection(std::function<T()> work) {
    return submit<T>(std::move(work));
  }

 private:
  template <typename T>
  QCoro::Task<T> submit(std::function<T()> work) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    post([promise, work = std::move(work)] {
      try {
        if constexpr (std::is_void_v<T>) {
          work();
        } else {
          promise->addResult(work());
        }
      } catch (...) {
        promise->setException(std::current_exception());
      }
      promise->finish();
    });
    if constexpr (std::is_void_v<T>) {
      co_await future;
    } else {
      co_return co_await future;
    }
  }

  void post(std::function<void()> job);
  void serve();
  // On the worker only.
  SqlConnection& connection();

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<std::function<void()>> _jobs;  // guarded by _mutex
  bool _stopping = false;                   // guarded by _mutex
  // Touched on the worker only.
  SqlConnection _connection;
  std::exception_ptr _openError;
  std::thread _thread;  // last: starts once everything it touches exists
};

}  // namespace lyrette
