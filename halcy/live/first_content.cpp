#include "halcy/live/first_content.h"

#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace halcy {

namespace {
constexpr char kProperty[] = "_halcyFirstContent";
}  // namespace

HalcyFirstContent::HalcyFirstContent(QQuickWindow* window) : QObject(window), _window(window) {
  window->setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(this)));
  connect(
      window, &QQuickWindow::beforeSynchronizing, this, [this] { synchronizing(); },
      Qt::DirectConnection);
  connect(
      window, &QQuickWindow::frameSwapped, this, [this] { swapped(); }, Qt::DirectConnection);
  _longest.setSingleShot(true);
  _longest.setInterval(kLongestWaitMs);
  connect(&_longest, &QTimer::timeout, this, [this] { show(); });
}

HalcyFirstContent::~HalcyFirstContent() = default;

HalcyFirstContent* HalcyFirstContent::of(QQuickWindow* window) {
  if (!window) return nullptr;
  if (auto* existing =
          qobject_cast<HalcyFirstContent*>(window->property(kProperty).value<QObject*>()))
    return existing;
  return new HalcyFirstContent(window);
}

void HalcyFirstContent::holdWhile(QQuickItem* item, bool coming) {
  HalcyFirstContent* content = item ? of(item->window()) : nullptr;
  if (!content) return;
  if (coming) {
    content->hold(item);
  } else {
    content->release(item);
  }
}

void HalcyFirstContent::hold(QObject* holder) {
  if (_shown || !holder || _holders.contains(holder)) return;
  _holders.insert(holder);
  _holds = int(_holders.size());
  connect(holder, &QObject::destroyed, this, [this, holder] { release(holder); });
}

void HalcyFirstContent::release(QObject* holder) {
  if (!_holders.remove(holder)) return;
  disconnect(holder, &QObject::destroyed, this, nullptr);
  _holds = int(_holders.size());
}

void HalcyFirstContent::synchronizing() {
  const quint64 frame = ++_synced;
  quint64 none = 0;
  if (_holds.load() == 0) _clean.compare_exchange_strong(none, frame);
}

void HalcyFirstContent::swapped() {
  const quint64 frame = ++_swapped;
  const quint64 clean = _clean.load();
  if (frame == 1 || (clean != 0 && frame >= clean))
    QMetaObject::invokeMethod(
        this, [this] { drawn(); }, Qt::QueuedConnection);
}

void HalcyFirstContent::drawn() {
  if (_shown) return;
  const quint64 clean = _clean.load();
  if (clean != 0 && _swapped.load() >= clean) {
    show();
    return;
  }
  // Counted from the window's first frame.
  if (!_longest.isActive()) _longest.start();
}

void HalcyFirstContent::show() {
  if (_shown) return;
  _shown = true;
  _longest.stop();
  for (QObject* holder : std::as_const(_holders))
    disconnect(holder, &QObject::destroyed, this, nullptr);
  _holders.clear();
  _holds = 0;
  if (_window) {
    disconnect(_window, &QQuickWindow::beforeSynchronizing, this, nullptr);
    disconnect(_window, &QQuickWindow::frameSwapped, this, nullptr);
  }
  Q_EMIT shownChanged();
  if (!_queue.empty() && !_running) {
    _running = true;
    QMetaObject::invokeMethod(
        this, [this] { runNext(); }, Qt::QueuedConnection);
  }
}

void HalcyFirstContent::afterShown(QObject* context, std::function<void()> work) {
  _queue.push_back({context, std::move(work)});
  if (!_shown || _running) return;
  _running = true;
  QMetaObject::invokeMethod(
      this, [this] { runNext(); }, Qt::QueuedConnection);
}

void HalcyFirstContent::runNext() {
  while (!_queue.empty() && !_queue.front().context) _queue.pop_front();
  if (_queue.empty()) {
    _running = false;
    return;
  }
  Work next = std::move(_queue.front());
  _queue.pop_front();
  next.run();
  if (_queue.empty()) {
    _running = false;
    return;
  }
  // The next piece in a turn of its own: input and frames come between.
  QMetaObject::invokeMethod(
      this, [this] { runNext(); }, Qt::QueuedConnection);
}

}  // namespace halcy
