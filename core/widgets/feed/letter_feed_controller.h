#pragma once

#include "core/widgets/feed/feed_geometry.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <optional>

namespace lyrette {

class FeedLayoutEngine;
class FeedScrollPosition;

// What a screen keeps of its letter feed: placements for the next layout, the published
// geometry, whether the feed is at rest, and the moves to a letter and to the tail.
class LetterFeedController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(lyrette::FeedGeometry geometry READ geometry NOTIFY geometryChanged)
  Q_PROPERTY(bool idle READ isIdle NOTIFY idleChanged)

 public:
  // Slides to the tail and reveals take this long (ease-out cubic).
  static constexpr std::chrono::milliseconds slideDuration{300};
  // Where a revealed letter's top comes to rest in the band.
  static constexpr double revealFraction = 0.3;

  explicit LetterFeedController(QObject* parent = nullptr);
  ~LetterFeedController() override;

  const FeedGeometry& geometry() const { return _geometry; }
  bool isIdle() const { return _idle; }
  // A placement is being applied and its geometry is not published yet.
  bool isPlacing() const { return _placing; }
  bool isSliding() const { return _sliding; }
  bool isDisposed() const { return _disposed; }
  const std::optional<FeedPlacement>& pending() const { return _pending; }

  void place(const FeedPlacement& placement);
  // Puts the feed at its tail at once.
  Q_INVOKABLE void jumpToTail();
  // Slides to the tail in 300 ms, jumping first to one viewport from it when it is far.
  // Every caller starts it without waiting; toTailTask is the same move to await.
  Q_INVOKABLE void toTail();
  QCoro::Task<> toTailTask();
  // Brings the letter at index to 0.3 of the band, with one 300 ms move once it is laid out.
  Q_INVOKABLE void reveal(int index);
  QCoro::Task<> revealTask(int index);
  void dispose();

  // Placements from QML: the letter's top at fraction of the band below its top, or the point
  // offset past its leading edge at the band's centre.
  Q_INVOKABLE void place(int index, double fraction);
  Q_INVOKABLE void placeAt(int index, double offset);

  // The feed's scroll notifications (of the feed itself, not of nested scrollables).
  void scrollStarted() { _setIdle(false); }
  void scrollEnded() { _setIdle(true); }

 Q_SIGNALS:
  void geometryChanged();
  void idleChanged();

 private:
  friend class FeedLayoutEngine;

  std::optional<FeedPlacement> _takePlacement();
  void _setGeometry(const FeedGeometry& geometry);
  void _setIdle(bool idle);
  QCoro::Task<> _slideToTail(FeedScrollPosition* position);
  void _correctedWhileSliding();

  FeedGeometry _geometry;
  bool _idle = true;
  FeedLayoutEngine* _sliver = nullptr;
  bool _disposed = false;
  std::optional<FeedPlacement> _pending;
  std::optional<int> _revealing;
  bool _sliding = false;
  int _slideGeneration = 0;
  bool _placing = false;
  bool _reslidePending = false;
};

}  // namespace lyrette
