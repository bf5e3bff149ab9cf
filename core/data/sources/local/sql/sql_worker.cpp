#include "core/data/sources/local/sql/sql_worker.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace lyrette {

SqlWorker::SqlWorker(const QString& name, Opener opener) : _thread(std::make_unique<QThread>()) {
  _thread->setObjectName(name);
  _context = new QObject;
  _context->moveToThread(_thread.get());
  QObject::connect(_thread.get(), &QThread::finished, _context, &QObject::deleteLater);
  _thread->start();
  post([this, opener = std::move(opener)] {
    try {
      opener(_connection);
    } catch (...) {
      _connection.close();
      _openError = std::current_exception();
    }
  });
}

SqlWorker::~SqlWorker() {
  // Quitting from a job of its own lets every job posted before it run first.
  post([this] {
    _connection.close();
    _thread->quit();
  });
  _thread->wait();
}

void SqlWorker::post(std::function<void()> job) {
  QMetaObject::invokeMethod(_context, std::move(job), Qt::QueuedConnection);
}

SqlConnection& SqlWorker::connection() {
  if (_openError) std::rethrow_exception(_openError);
  return _connection;
}

}  // namespace lyrette
