#include "tests/support/frame_waits.h"

#include <QtCore/qtestsupport_core.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace lyrette::testing {

bool waitForFrames(QQuickWindow& window, int count, std::chrono::milliseconds limit) {
  int swapped = 0;
  // Counted on this thread: a threaded render loop swaps on its own. The count's own receiver
  // goes with this frame, and with it any count still queued: a disconnect leaves queued calls
  // to run later, when they would write into a stack frame that is no longer this one.
  QObject counter;
  QObject::connect(&window, &QQuickWindow::frameSwapped, &counter, [&swapped] { ++swapped; });
  int asked = -1;
  const bool drawn = QTest::qWaitFor(
      [&] {
        if (swapped >= count) return true;
        if (asked != swapped) {
          asked = swapped;
          window.update();
        }
        return false;
      },
      int(limit.count()));
  return drawn;
}

bool waitForRefresh(QQuickWindow& window, QElapsedTimer& since, std::chrono::milliseconds limit) {
  constexpr qint64 kRefreshMs = 17;
  const QDeadlineTimer deadline(limit);
  if (since.isValid() && !since.hasExpired(kRefreshMs))
    static_cast<void>(QTest::qWaitFor([&] { return since.hasExpired(kRefreshMs); },
                                      int(deadline.remainingTime())));
  const bool drawn = waitForFrames(window, 1, std::chrono::milliseconds(deadline.remainingTime()));
  // From the frame, not from the ask: a frame that came late would leave the next one a few
  // milliseconds after it, with no tick of the animations between, and a page still sliding in
  // would look still.
  since.start();
  return drawn;
}

bool waitForRefreshes(QQuickWindow& window, int count) {
  QElapsedTimer since;
  since.start();
  for (int i = 0; i < count; ++i) {
    if (!waitForRefresh(window, since)) return false;
  }
  return true;
}

namespace {

// Where and how an item shows: its rectangle in the window (moved or scaled by any ancestor),
// the part of it no clipping ancestor cuts away, and the opacity it is drawn with.
struct Showing {
  QRectF rect;
  QRectF uncut;
  double opacity = 1;
  bool operator==(const Showing&) const = default;
};

Showing showingOf(QQuickItem& item) {
  Showing showing{item.mapRectToScene(QRectF(0, 0, item.width(), item.height()))};
  showing.uncut = showing.rect;
  for (QQuickItem* at = &item; at; at = at->parentItem()) {
    showing.opacity *= at->opacity();
    if (at != &item && at->clip())
      showing.uncut &= at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
  }
  return showing;
}

// whole: besides, nothing of the item cut away or outside the window.
std::optional<QPointF> waitForStill(QQuickItem* item, std::optional<QPointF> at,
                                    std::chrono::milliseconds limit, bool whole) {
  const QPointer<QQuickItem> watched(item);
  const QDeadlineTimer deadline(limit);
  std::optional<Showing> last;
  QElapsedTimer since;
  while (watched && watched->window() && !deadline.hasExpired()) {
    QQuickWindow& window = *watched->window();
    if (!waitForRefresh(window, since, std::chrono::milliseconds(deadline.remainingTime())) ||
        !watched)
      break;
    const Showing now = showingOf(*watched);
    const QPointF point =
        watched->mapToScene(at.value_or(QPointF(watched->width() / 2, watched->height() / 2)));
    const QRectF inside(QPointF(0, 0), window.size());
    const bool shownWhole = !whole || (now.uncut == now.rect && inside.contains(now.rect));
    if (last == now && inside.contains(point) && now.uncut.contains(point) && now.opacity > 0 &&
        shownWhole && watched->isVisible())
      return point;
    last = now;
  }
  return std::nullopt;
}

}  // namespace

std::optional<QPointF> waitUntilStill(QQuickItem* item, std::optional<QPointF> at,
                                      std::chrono::milliseconds limit) {
  return waitForStill(item, at, limit, false);
}

bool waitUntilStillAndWhole(QQuickItem* item, std::chrono::milliseconds limit) {
  return waitForStill(item, std::nullopt, limit, true).has_value();
}

bool runQueued(std::chrono::milliseconds limit) {
  bool ran = false;
  // Posted now, so it runs after everything posted before it; dropped with marker if it never
  // ran.
  QObject marker;
  QMetaObject::invokeMethod(
      &marker, [&ran] { ran = true; }, Qt::QueuedConnection);
  return QTest::qWaitFor([&ran] { return ran; }, int(limit.count()));
}

}  // namespace lyrette::testing
