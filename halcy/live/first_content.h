#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>

class QQuickItem;
class QQuickWindow;

namespace halcy {

// A window's first content: the frame that first shows what a start opens on (its rows, not
// their loaders). Views whose content is still to come hold it; the first frame synchronised
// with no hold is that frame, and work that only later views need (pages out of sight, warming
// the GPU) waits until it has been drawn, then runs one piece per turn of the event loop, so
// that it neither delays that frame nor keeps input waiting.
class HalcyFirstContent : public QObject {
  Q_OBJECT

 public:
  // The window's, made on the first call.
  static HalcyFirstContent* of(QQuickWindow* window);
  // Holds the first content of item's window while coming, else releases it; nothing outside a
  // window.
  static void holdWhile(QQuickItem* item, bool coming);
  ~HalcyFirstContent() override;

  // holder's content is still to come; the hold ends with release or when holder goes. Once the
  // first content has been drawn, holding does nothing.
  void hold(QObject* holder);
  void release(QObject* holder);
  // The first content has been drawn (or waited for as long as a start may take).
  bool shown() const { return _shown; }
  // Runs work after the first content has been drawn, in a later turn of its own, in the order
  // asked; not when context has gone by then.
  void afterShown(QObject* context, std::function<void()> work);

  // A hold that outlasts this, from the window's first frame, no longer keeps the rest waiting
  // (a load ends within its time-outs and retries, well before; a profiler slows a start down
  // many times over).
  static constexpr int kLongestWaitMs = 60000;
  void setLongestWait(int ms) { _longest.setInterval(ms); }

 Q_SIGNALS:
  void shownChanged();

 private:
  explicit HalcyFirstContent(QQuickWindow* window);
  // On the render thread (or the GUI thread with a loop that syncs there), while the GUI
  // thread waits.
  void synchronizing();
  void swapped();
  // On the GUI thread, after a frame that may be the first content's has been swapped.
  void drawn();
  void show();
  void runNext();

  QPointer<QQuickWindow> _window;
  QSet<QObject*> _holders;
  std::atomic<int> _holds = 0;
  // Frames counted on the thread that syncs and swaps them: the first frame synchronised with
  // no hold, and the frames swapped.
  std::atomic<quint64> _synced = 0;
  std::atomic<quint64> _clean = 0;  // 0: none yet
  std::atomic<quint64> _swapped = 0;
  bool _shown = false;
  bool _running = false;
  QTimer _longest;
  struct Work {
    QPointer<QObject> context;
    std::function<void()> run;
  };
  std::deque<Work> _queue;
};

}  // namespace halcy
