#include "core/data/media/pending_media_follower.h"

#include "core/utils/app_clock.h"
#include "core/utils/controllers/state_controller.h"
#include "core/utils/controllers/state_type.h"
#include "tests/support/controller_failures.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;
using namespace std::chrono_literals;
using lyrette::testing::run;

namespace {

struct ShelfState {
  Q_GADGET
 public:
  StateType type = StateType::idle;
  bool operator==(const ShelfState&) const = default;
};

class ShelfController : public StateController<ShelfState> {
 public:
  ShelfController() : StateController("ShelfStateController", ShelfState{}) {}
};

Media trackWith(const QString& id, MediaStatus status) {
  Track track;
  track.id = id;
  track.status = status;
  track.name = id + " name";
  return track;
}

// A stand-in for the REST client's poll: waits one pause on the clock, then answers with the
// scripted status (or throws), unless the abandon check holds by then.
class ScriptedPoll {
 public:
  explicit ScriptedPoll(ManualClock& clock) : _clock(clock) {}

  QHash<QString, MediaStatus> outcome;  // missing: the poll fails
  bool failWithLogicError = false;
  QStringList polled;
  int abandoned = 0;

  PendingMediaFollower::AwaitReady function() {
    return [this](Media media, std::function<bool()> abandonedCheck) {
      return poll(std::move(media), std::move(abandonedCheck));
    };
  }

 private:
  QCoro::Task<Media> poll(Media media, std::function<bool()> abandonedCheck) {
    const QString id = media.core().id;
    if (media.core().status != MediaStatus::pending) co_return media;
    polled << id;
    co_await _clock.sleep(500ms);
    if (abandonedCheck()) {
      ++abandoned;
      co_return media;
    }
    if (failWithLogicError) throw std::logic_error("poll misuse");
    if (!outcome.contains(id)) throw std::runtime_error("poll of " + id.toStdString() + " failed");
    co_return trackWith(id, outcome.value(id));
  }

  ManualClock& _clock;
};

class FollowerTest : public ::testing::Test {
 protected:
  void SetUp() override { StateControllerBase::setObserver(&recorder); }
  void TearDown() override { StateControllerBase::setObserver(nullptr); }

  lyrette::testing::ControllerFailures recorder;
  ManualClock clock;
  ScriptedPoll poll{clock};
};

}  // namespace

TEST_F(FollowerTest, FollowsEachPendingItemOnceAndAbsorbsOnlyResolvedOnes) {
  ShelfController controller;
  PendingMediaFollower follower(controller);
  poll.outcome = {{"a", MediaStatus::ready}, {"b", MediaStatus::pending}};
  QList<Media> absorbed;
  const auto absorb = [&](const Media& media) { absorbed << media; };

  follower.followPending(
      poll.function(),
      {trackWith("a", MediaStatus::pending), trackWith("a", MediaStatus::pending),
       trackWith("ready", MediaStatus::ready), trackWith("b", MediaStatus::pending)},
      absorb);
  EXPECT_EQ(poll.polled, (QStringList{"a", "b"}));
  EXPECT_TRUE(absorbed.isEmpty());  // returned at once, before any poll answered
  clock.advance(500ms);
  ASSERT_EQ(absorbed.size(), 1);
  EXPECT_EQ(absorbed[0], trackWith("a", MediaStatus::ready));

  // Still-pending and resolved items alike stay followed for the controller's life.
  follower.followPending(
      poll.function(), {trackWith("a", MediaStatus::pending), trackWith("b", MediaStatus::pending)},
      absorb);
  EXPECT_EQ(poll.polled.size(), 2);
  EXPECT_FALSE(follower.hasFollowed("ready"));
  EXPECT_TRUE(recorder.errors.isEmpty());
}

TEST_F(FollowerTest, BackgroundFailuresAreReportedNeverThrownAndSilentOnceDisposed) {
  auto controller = std::make_unique<ShelfController>();
  PendingMediaFollower follower(*controller);
  int absorbed = 0;
  follower.followPending(poll.function(), {trackWith("broken", MediaStatus::pending)},
                         [&](const Media&) { ++absorbed; });
  clock.advance(500ms);
  EXPECT_EQ(recorder.errors, QStringList{"ShelfStateController: poll of broken failed"});

  // Disposed while polling: the poll is told to give up, nothing is absorbed or reported.
  poll.outcome = {{"late", MediaStatus::ready}};
  follower.followPending(
      poll.function(),
      {trackWith("late", MediaStatus::pending), trackWith("broken too", MediaStatus::pending)},
      [&](const Media&) { ++absorbed; });
  controller->dispose();
  clock.advance(500ms);
  EXPECT_EQ(poll.abandoned, 2);
  EXPECT_EQ(absorbed, 0);
  EXPECT_EQ(recorder.errors.size(), 1);

  // A controller destroyed outright while polling is the same.
  auto other = std::make_unique<ShelfController>();
  PendingMediaFollower otherFollower(*other);
  otherFollower.followPending(poll.function(), {trackWith("orphan", MediaStatus::pending)},
                              [&](const Media&) { ++absorbed; });
  other.reset();
  clock.advance(500ms);
  EXPECT_EQ(poll.abandoned, 3);
  EXPECT_EQ(absorbed, 0);
}

TEST_F(FollowerTest, AwaitResolvedYieldsWhatThePollReturns) {
  ShelfController controller;
  PendingMediaFollower follower(controller);
  poll.outcome = {{"ok", MediaStatus::ready}, {"slow", MediaStatus::pending}};

  // A ready item comes back at once, without polling, and still counts as followed.
  const auto ready =
      run(follower.awaitResolved(poll.function(), trackWith("r", MediaStatus::ready)));
  EXPECT_EQ(ready, trackWith("r", MediaStatus::ready));
  EXPECT_TRUE(follower.hasFollowed("r"));
  EXPECT_TRUE(poll.polled.isEmpty());

  struct Case {
    const char* id;
    std::optional<Media> expected;
    int errors;
  };
  for (const Case& c :
       {Case{"ok", trackWith("ok", MediaStatus::ready), 0},
        Case{"slow", trackWith("slow", MediaStatus::pending), 0}, Case{"fails", std::nullopt, 1}}) {
    SCOPED_TRACE(c.id);
    recorder.errors.clear();
    auto task = follower.awaitResolved(poll.function(), trackWith(c.id, MediaStatus::pending));
    clock.advance(500ms);
    EXPECT_EQ(run(std::move(task)), c.expected);
    EXPECT_EQ(recorder.errors.size(), c.errors);
  }
  // Following an item again through awaitResolved polls it again.
  auto again = follower.awaitResolved(poll.function(), trackWith("ok", MediaStatus::pending));
  clock.advance(500ms);
  EXPECT_TRUE(run(std::move(again)).has_value());
  EXPECT_EQ(poll.polled.count("ok"), 2);
}

TEST_F(FollowerTest, AwaitResolvedAfterDisposalYieldsNoneAndProgrammingErrorsPropagate) {
  ShelfController controller;
  PendingMediaFollower follower(controller);
  poll.outcome = {{"x", MediaStatus::ready}};

  poll.failWithLogicError = true;
  auto misuse = follower.awaitResolved(poll.function(), trackWith("x", MediaStatus::pending));
  clock.advance(500ms);
  EXPECT_THROW(run(std::move(misuse)), std::logic_error);
  EXPECT_TRUE(recorder.errors.isEmpty());

  poll.failWithLogicError = false;
  auto task = follower.awaitResolved(poll.function(), trackWith("x", MediaStatus::pending));
  controller.dispose();
  clock.advance(500ms);
  EXPECT_EQ(run(std::move(task)), std::nullopt);
  EXPECT_TRUE(recorder.errors.isEmpty());
}

#include "pending_media_follower_test.moc"
