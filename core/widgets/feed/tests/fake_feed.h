#pragma once

#include "core/widgets/feed/feed_layout_engine.h"
#include "core/widgets/feed/letter_feed_controller.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPromise>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace lyrette::testing {

// Letters of given heights in a viewport that lays the feed out as the view does (passes until
// no correction is left, the offset kept inside its extents), with frames run by hand and
// scroll moves that finish only when told.
class FakeFeed : public FeedChildSource, public FeedHost, public FeedScrollPosition {
 public:
  struct Letter {
    QString key;
    double extent = 100;
    qint64 seq = 0;
    std::optional<bool> anchorable;
  };
  struct Move {
    double target = 0;
    std::chrono::milliseconds duration{0};
    std::shared_ptr<QPromise<void>> done;
  };

  // count letters of 100 px, index 0 the newest (highest seq).
  explicit FakeFeed(int count = 0, double viewport = 600, double cache = 250)
      : viewport(viewport), cache(cache) {
    for (int i = 0; i < count; ++i) letters.push_back(Letter{key(i), 100, count - i});
    engine.setController(&controller);
    engine.attach();
  }

  // Moves still running when the feed goes arrive, so that no slide is left waiting at exit.
  ~FakeFeed() {
    for (Move& move : moves) {
      if (!move.done->future().isFinished()) move.done->finish();
    }
    settle();
  }

  static QString key(int i) { return QStringLiteral("L%1").arg(i); }

  // FeedChildSource
  int letterCount() const override { return int(letters.size()); }
  QString keyAt(int index) const override { return letters[size_t(index)].key; }
  int indexOfKey(const QString& k) const override {
    for (size_t i = 0; i < letters.size(); ++i) {
      if (letters[i].key == k) return int(i);
    }
    return -1;
  }
  std::optional<double> layoutChild(const QString& k, int index) override {
    // A negative extent stands for a letter whose view cannot be made.
    if (letters[size_t(index)].extent < 0) return std::nullopt;
    if (!built.contains(k)) ++made;
    built.insert(k);
    return letters[size_t(index)].extent;
  }
  void dropChild(const QString& k) override { built.remove(k); }
  qint64 seqOf(int index) const override { return letters[size_t(index)].seq; }
  std::optional<bool> anchorable(int index) const override {
    return letters[size_t(index)].anchorable;
  }

  // FeedHost
  void markNeedsLayout() override { needsLayout = true; }
  void postFrame(std::function<void()> callback) override { frame.push_back(std::move(callback)); }
  FeedScrollPosition* scrollPosition() override { return this; }

  // FeedScrollPosition
  bool hasExtents() const override { return laidOut; }
  double pixels() const override { return s; }
  double minScrollExtent() const override { return 0; }
  double maxScrollExtent() const override { return maxExtent; }
  double viewportDimension() const override { return viewport; }
  void jumpTo(double to) override {
    jumps.push_back(to);
    s = to;
    needsLayout = true;
  }
  QCoro::Task<> animateTo(double to, std::chrono::milliseconds duration) override {
    // A newer move takes over from the running one.
    if (!moves.empty() && moves.back().done) moves.back().done->finish();
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    moves.push_back(Move{to, duration, done});
    QFuture<void> future = done->future();
    co_await future;
  }

  // The running move arrives.
  void finishMove() {
    Move& move = moves.back();
    s = move.target;
    needsLayout = true;
    move.done->finish();
    settle();
  }

  // The viewport's layout passes.
  void layout() {
    needsLayout = false;
    for (int pass = 0; pass < 10; ++pass) {
      const FeedSliverGeometry result =
          engine.layout(FeedConstraints::inViewport(s, viewport, cache, reverse));
      if (result.scrollOffsetCorrection != 0) {
        corrections.push_back(result.scrollOffsetCorrection);
        s += result.scrollOffsetCorrection;
        continue;
      }
      maxExtent = std::max(0.0, result.scrollExtent - viewport);
      const double clamped = std::clamp(s, 0.0, maxExtent);
      if (clamped == s) break;
      s = clamped;
    }
    laidOut = true;
  }

  // The end of the frame: what was registered for it runs.
  void endFrame() {
    auto callbacks = std::exchange(frame, {});
    for (auto& callback : callbacks) callback();
  }

  // One frame: a layout, the end of the frame, then the awaiting code resumes.
  void pump() {
    layout();
    endFrame();
    settle();
  }

  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  const FeedLayoutEngine::Child* child(const QString& k) const {
    for (const auto& c : engine.children()) {
      if (c.key == k) return &c;
    }
    return nullptr;
  }
  // Where a letter's top is on screen (downward: its leading edge; reverse: its end).
  double screenTop(const QString& k) const {
    const auto* c = child(k);
    return reverse ? viewport - (c->end() - s) : c->offset - s;
  }

  std::vector<Letter> letters;
  double viewport;
  double cache;
  bool reverse = false;
  double s = 0;
  double maxExtent = 0;
  bool laidOut = false;
  bool needsLayout = true;
  QSet<QString> built;
  int made = 0;
  std::vector<std::function<void()>> frame;
  std::vector<double> corrections;
  std::vector<double> jumps;
  std::vector<Move> moves;
  // Declared last: the engine goes first.
  LetterFeedController controller;
  FeedLayoutEngine engine{*this, *this};
};

}  // namespace lyrette::testing
