#pragma once

#include "core/widgets/feed/feed_geometry.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lyrette {

class LetterFeedController;

// What the layout asks of whoever makes the letters' views. Children are known by their
// letter's key, so that a view keeps its state while letters arrive or leave around it.
class FeedChildSource {
 public:
  virtual ~FeedChildSource() = default;
  virtual int letterCount() const = 0;
  virtual QString keyAt(int index) const = 0;
  // The letter's current index, or -1 once it left the list.
  virtual int indexOfKey(const QString& key) const = 0;
  // Makes the child of the letter at index, or takes the one it has, and lays it out across
  // the feed: its extent along the scroll axis, or none when no child can be made.
  virtual std::optional<double> layoutChild(const QString& key, int index) = 0;
  virtual void dropChild(const QString& key) = 0;
  virtual qint64 seqOf(int index) const = 0;
  // Whether the letter may anchor and count as seen whole; none means it may.
  virtual std::optional<bool> anchorable(int index) const {
    Q_UNUSED(index);
    return std::nullopt;
  }
};

// The scroll position of the viewport around the feed.
class FeedScrollPosition {
 public:
  virtual ~FeedScrollPosition() = default;
  // Laid out at least once: pixels and both extents are known.
  virtual bool hasExtents() const = 0;
  virtual double pixels() const = 0;
  virtual double minScrollExtent() const = 0;
  virtual double maxScrollExtent() const = 0;
  virtual double viewportDimension() const = 0;
  virtual void jumpTo(double pixels) = 0;
  // Ends when the position arrives, or when a newer move or the user takes over.
  virtual QCoro::Task<> animateTo(double pixels, std::chrono::milliseconds duration) = 0;
};

// The view around the layout: asks for a new layout, runs work at the end of the current
// frame, and owns the scroll position.
class FeedHost {
 public:
  virtual ~FeedHost() = default;
  virtual void markNeedsLayout() = 0;
  virtual void postFrame(std::function<void()> callback) = 0;
  // None before the feed sits in a viewport.
  virtual FeedScrollPosition* scrollPosition() = 0;
};

// One layout's inputs along the scroll axis.
struct FeedConstraints {
  double scrollOffset = 0;
  double remainingPaintExtent = 0;
  double viewportExtent = 0;
  // The cache area, relative to the scroll offset (the origin is ≤ 0).
  double cacheOrigin = 0;
  double remainingCacheExtent = 0;
  bool reverse = false;

  // The feed alone in a viewport of extent viewport, keeping cache pixels on either side.
  static FeedConstraints inViewport(double scrollOffset, double viewport, double cache,
                                    bool reverse);
};

// What one layout reports to the viewport.
struct FeedSliverGeometry {
  // Non-zero: move the scroll offset by this much and lay out again.
  double scrollOffsetCorrection = 0;
  double scrollExtent = 0;
  double paintExtent = 0;
  double cacheExtent = 0;
  bool visible = false;
};

// The letter feed's layout, free of any window: lays the letters out from an origin so that
// one letter stays put on screen through relayouts, honours one-shot placements, keeps only
// the letters inside the cache area, and publishes a FeedGeometry at the end of every frame
// that settled a layout.
class FeedLayoutEngine {
 public:
  struct Child {
    QString key;
    int index = 0;
    double offset = 0;
    double extent = 0;
    double end() const { return offset + extent; }
  };

  FeedLayoutEngine(FeedChildSource& source, FeedHost& host);
  ~FeedLayoutEngine();
  FeedLayoutEngine(const FeedLayoutEngine&) = delete;
  FeedLayoutEngine& operator=(const FeedLayoutEngine&) = delete;

  // The view is in a scene: binds to the controller. Detaching unbinds it, and the controller
  // falls back to the empty geometry after the frame unless another feed took it.
  void attach();
  void detach();
  bool isAttached() const { return _attached; }

  LetterFeedController* controller() const { return _controller; }
  void setController(LetterFeedController* controller);
  double leadingInset() const { return _leadingInset; }
  void setLeadingInset(double inset);
  double leadingOcclusion() const { return _leadingOcclusion; }
  void setLeadingOcclusion(double occlusion);
  double trailingOcclusion() const { return _trailingOcclusion; }
  void setTrailingOcclusion(double occlusion);

  FeedSliverGeometry layout(const FeedConstraints& constraints);

  // The laid-out children in index order.
  const std::vector<Child>& children() const { return _children; }
  const FeedGeometry& latest() const { return _latest; }
  bool tailLaidOut() const { return _tailLaidOut; }
  std::optional<QString> anchor() const { return _anchor; }
  double anchorOffset() const { return _anchorOffset; }
  // The band of the last layout; none before one.
  const std::optional<FeedBand>& band() const { return _band; }

  FeedHost& host() { return _host; }
  FeedScrollPosition* position() { return _host.scrollPosition(); }

  // For the controller: how far to scroll so the letter's top rests at 0.3 of the band (none
  // when it is not laid out); from which side an unbuilt letter comes (0, +1 or -1); ignore
  // the anchor at the next layout; after the frame.
  std::optional<double> revealDelta(int index) const;
  int approachOf(int index) const;
  void dropAnchorOnce() { _dropAnchor = true; }
  // The view jumps far: the next layout starts from the letter estimated to lie at pixels
  // instead of building every letter between the anchor and there.
  void restartNear(double pixels) { _restartAt = pixels; }
  QCoro::Task<> afterFrame();

 private:
  enum class Aim { none, fraction, offset, tail };
  struct Origin {
    std::optional<QString> key;
    int index = 0;
    double offset = 0;
    Aim aim = Aim::none;
    double amount = 0;
  };

  Origin _resolveOrigin(int count);
  void _sync(int count);
  bool _holds(const QString& key) const;
  qsizetype _positionOfKey(const QString& key) const;
  qsizetype _positionOfIndex(int index) const;
  double _estimateBefore(int index) const;
  std::optional<double> _layOut(Child& child);
  bool _insert(qsizetype position, int index);
  void _drop(qsizetype from, qsizetype to);
  void _dropAll() { _drop(0, qsizetype(_children.size())); }
  void _forget();
  FeedSliverGeometry _correction(double by);
  FeedSliverGeometry _emptyLayout();
  void _corrected();
  void _settle(int count);
  void _publish(const FeedGeometry& geometry);
  bool _canAnchor(int index) const { return _source.anchorable(index).value_or(true); }
  std::optional<int> _revealing() const;

  FeedChildSource& _source;
  FeedHost& _host;
  QPointer<LetterFeedController> _controller;
  bool _attached = false;
  double _leadingInset = 0;
  double _leadingOcclusion = 0;
  double _trailingOcclusion = 0;

  FeedConstraints _constraints;
  std::optional<FeedBand> _band;
  std::vector<Child> _children;
  std::optional<QString> _anchor;
  double _anchorOffset = 0;
  std::vector<std::pair<QString, double>> _snapshot;
  qsizetype _anchorSlot = -1;
  bool _dropAnchor = false;
  std::optional<double> _restartAt;
  bool _tailLaidOut = false;
  bool _tailInBand = false;
  FeedGeometry _latest;
  bool _publishPending = false;
  // Callbacks queued for the end of a frame check this before touching the engine.
  std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace lyrette
