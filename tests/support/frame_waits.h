#pragma once

#include <QPointF>

#include <chrono>
#include <optional>

class QElapsedTimer;
class QQuickItem;
class QQuickWindow;

namespace lyrette::testing {

// Runs the event loop until window has swapped count more frames, asking for each one: input
// paced as the screen draws, or the frames after which a change has shown. False when the
// window draws none by limit (a hidden window).
bool waitForFrames(QQuickWindow& window, int count = 1,
                   std::chrono::milliseconds limit = std::chrono::seconds(5));

// Runs the event loop until window has drawn a frame a screen refresh (1/60 s) or more after
// the clock since started: animations move on by the clock, and frames drawn closer together
// may show one not moving. Restarts since at that frame, so that frames of calls in a row stand
// a refresh apart.
bool waitForRefresh(QQuickWindow& window, QElapsedTimer& since,
                    std::chrono::milliseconds limit = std::chrono::seconds(5));
// count such frames from now: a change that would show over time has had the time to.
bool waitForRefreshes(QQuickWindow& window, int count);

// Runs the event loop until item stands still: the same place, size, clipping and opacity in its
// window on two refreshes in a row, showing, with its point at (its centre without) inside the
// window and not clipped away. That point in the window, or nothing by limit. Sheets and pages
// slide, grow, scale and fade in before they take a press where they end up or show as they
// will.
std::optional<QPointF> waitUntilStill(QQuickItem* item, std::optional<QPointF> at = std::nullopt,
                                      std::chrono::milliseconds limit = std::chrono::seconds(10));
// The same, and all of item shows: no clipping ancestor cuts any of it (a sheet still growing
// to its content), none of it outside the window. A picture read back from the window waits
// for this.
bool waitUntilStillAndWhole(QQuickItem* item,
                            std::chrono::milliseconds limit = std::chrono::seconds(10));

// Runs the event loop until all that is queued by now has run (queued calls, zero-delay timers,
// deferred deletes): a check that a pass did nothing comes after that pass, not after a guess.
bool runQueued(std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace lyrette::testing
