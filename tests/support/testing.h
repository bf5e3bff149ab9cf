#pragma once

#include <QByteArray>
#include <QCoroAsyncGenerator>
#include <QCoroTask>
#include <QEventLoop>
#include <QList>
#include <QStringList>

class QQuickItem;

#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <vector>

namespace lyrette::testing {

// Runs a task to its end on a nested event loop and returns its result, or rethrows what it
// threw (QCoro::waitFor would hang on a throwing task).
template <typename T>
T run(QCoro::Task<T> task) {
  QEventLoop loop;
  std::exception_ptr error;
  bool done = false;
  using Result = std::conditional_t<std::is_void_v<T>, bool, T>;
  std::optional<Result> result;
  auto body = [&]() -> QCoro::Task<> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        result = true;
      } else {
        result.emplace(co_await std::move(task));
      }
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
    loop.quit();
  };
  auto running = body();
  if (!done) loop.exec();
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// The task itself, setting `finished` once it has ended either way: a loop that moves a manual
// clock on while it waits watches the flag.
template <typename T>
QCoro::Task<T> markingEnd(QCoro::Task<T> inner, bool& finished) {
  struct Mark {
    bool& finished;
    ~Mark() { finished = true; }
  } mark{finished};
  co_return co_await std::move(inner);
}

// Every value a stream yields, to its end; a failure of the stream is the task's failure.
template <typename T>
QCoro::Task<QList<T>> collect(QCoro::AsyncGenerator<T> stream) {
  QList<T> values;
  auto it = co_await stream.begin();
  while (it != stream.end()) {
    values.append(*it);
    co_await ++it;
  }
  co_return values;
}

// The ids of records (anything with an `id`), in their order; sortedIds sorts them.
template <typename Records>
QStringList idsOf(const Records& records) {
  QStringList ids;
  for (const auto& record : records) ids << record.id;
  return ids;
}

template <typename Records>
QStringList sortedIds(const Records& records) {
  QStringList ids = idsOf(records);
  ids.sort();
  return ids;
}

// Runs the event loop until condition holds (true) or, as a safety net against a hung test,
// until limit passes (false). For waiting on I/O, never on a delay: delays go through a
// manual clock.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

// The first item named name in the visual tree below item (item included). Walks child items:
// items a Repeater or Loader makes have no QObject parent to search through.
QQuickItem* findItem(QQuickItem* item, const QString& name);

// Gives item the focus as the keyboard would: a key goes to its window first (a user presses
// Shift or Tab), so that focus marks show.
void focusFromKeyboard(QQuickItem* item);

// Collects every log line ("<level> <text>") while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  QStringList lines() const;
  // Lines whose text contains needle.
  QStringList matching(const QString& needle) const;

 private:
  int _handle;
  mutable std::mutex _mutex;
  QStringList _lines;
};

// A JSON value nested depth arrays deep, "[[[...0...]]]": placed before another member of an
// object, it overflowed the stack of an order-keeping reader at 100,000.
QByteArray deeplyNestedJson(int depth);

}  // namespace lyrette::testing

// Readable QStrings in GoogleTest failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
