#include "core/data/sources/local/sql/sql_worker.h"

namespace lyrette {

SqlWorker::SqlWorker(Opener opener) {
  post([this, opener = std::move(opener)] {
    try {
      opener(_connection);
    } catch (...) {
      _connection.close();
      _openError = std::current_exception();
    }
  });
  _thread = std::thread([this] { serve(); });
}

SqlWorker::~SqlWorker() {
  {
    const std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_one();
  _thread.join();
  _connection.close();
}

void SqlWorker::post(std::function<void()> job) {
  {
    const std::lock_guard lock(_mutex);
    _jobs.push_back(std::move(job));
  }
  _wake.notify_one();
}

void SqlWorker::serve() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
      // Jobs posted before the stop still run: their callers may be waiting.
      if (_jobs.empty()) return;
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    job();
  }
}

SqlConnection& SqlWorker::connection() {
  if (_openError) std::rethrow_exception(_openError);
  return _connection;
}

}  // namespace lyrette
