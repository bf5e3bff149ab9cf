#include "core/utils/departure_clock.h"
#include "core/utils/pending_edits.h"
#include "core/utils/quiet_retry.h"

#include <gtest/gtest.h>

using namespace lyrette;
using namespace std::chrono_literals;

namespace {

PendingEdits<int>::Apply add(int amount) {
  return [amount](const int& value) { return value + amount; };
}

PendingEdits<int>::Apply replaceBy(int value) {
  return [value](const int&) { return value; };
}

}  // namespace

TEST(PendingEditsTest, EditsStackOnTheConfirmedValueAndSettleInAnyOrder) {
  PendingEdits<int> edits;
  const auto first = edits.begin("row", add(1), 10);
  // An existing row keeps its confirmed value: the 99 passed here is ignored.
  const auto second = edits.begin("row", add(100), 99);
  EXPECT_EQ(edits.shown("row"), 111);

  EXPECT_EQ(edits.refuse(first), 110);
  // The server's answer to the second edit confirms 200 (the fold ignores the old value).
  EXPECT_EQ(edits.confirm(second, replaceBy(200)), 200);
  EXPECT_EQ(edits.shown("row"), std::nullopt);
  EXPECT_TRUE(edits.isEmpty());
}

TEST(PendingEditsTest, ConfirmAfterRebaseFoldsTheRebasedValue) {
  PendingEdits<int> edits;
  const auto edit = edits.begin("row", add(1), 10);
  const auto other = edits.begin("other", add(1), 0);
  edits.rebase([](const int& value) { return value * 1000; });
  EXPECT_EQ(edits.shown("row"), 10001);
  EXPECT_EQ(edits.shown("other"), 1);
  EXPECT_EQ(edits.confirm(edit, add(5)), 10005);
  // The other row still shows its edit on its rebased value.
  EXPECT_EQ(edits.refuse(other), 0);
}

TEST(PendingEditsTest, ConfirmKeepsLaterEditsOnTop) {
  PendingEdits<int> edits;
  const auto first = edits.begin("row", add(1), 10);
  edits.begin("row", add(100), 10);
  EXPECT_EQ(edits.confirm(first, add(1)), 111);
  EXPECT_EQ(edits.shown("row"), 111);
}

TEST(PendingEditsTest, SettlingAnEditTwiceIsAStateError) {
  struct Case {
    const char* name;
    bool confirmFirst;
    bool keepRow;  // another edit keeps the row alive after the first settle
  };
  for (const Case& c : {Case{"confirmed then refused, row gone", true, false},
                        Case{"refused then refused, row kept", false, true},
                        Case{"confirmed then refused, row kept", true, true}}) {
    SCOPED_TRACE(c.name);
    PendingEdits<int> edits;
    const auto edit = edits.begin("row-7", add(1), 0);
    if (c.keepRow) edits.begin("row-7", add(2), 0);
    if (c.confirmFirst) {
      edits.confirm(edit, add(1));
    } else {
      edits.refuse(edit);
    }
    try {
      edits.refuse(edit);
      FAIL() << "settled twice without an error";
    } catch (const std::logic_error& error) {
      EXPECT_EQ(QString::fromUtf8(error.what()),
                QStringLiteral("PendingEdits: правка row-7 уже получила ответ"));
    }
  }
}

TEST(PendingEditsTest, EditsAreToldApartByIdentity) {
  PendingEdits<int> edits;
  const auto apply = add(1);
  const auto first = edits.begin("row", apply, 0);
  const auto twin = edits.begin("row", apply, 0);
  EXPECT_EQ(edits.refuse(first), 1);
  EXPECT_EQ(edits.refuse(twin), 0);
  EXPECT_THROW(edits.refuse(twin), std::logic_error);
}

TEST(DepartureClockTest, ReArmingAKeyRunsOnlyTheLastCallbackAfterItsOwnWait) {
  ManualClock clock;
  DepartureClock departures(clock);
  QStringList ran;
  departures.arm("row", [&] { ran << "first"; });
  clock.advance(200ms);
  departures.arm("row", [&] { ran << "second"; });
  clock.advance(299ms);
  EXPECT_TRUE(ran.isEmpty());
  clock.advance(1ms);
  EXPECT_EQ(ran, QStringList{"second"});
  EXPECT_FALSE(departures.isArmed("row"));
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(DepartureClockTest, KeyIsForgottenBeforeItsCallbackRuns) {
  ManualClock clock;
  DepartureClock departures(clock);
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    EXPECT_FALSE(departures.isArmed("row"));
    if (runs == 1) departures.arm("row", again);
  };
  departures.arm("row", again);
  clock.advance(300ms);
  EXPECT_TRUE(departures.isArmed("row"));
  clock.advance(300ms);
  EXPECT_EQ(runs, 2);
}

TEST(DepartureClockTest, DisarmAndDisposeRunNoCallback) {
  ManualClock clock;
  int runs = 0;
  {
    DepartureClock departures(clock);
    departures.disarm("never armed");
    departures.arm("a", [&] { ++runs; });
    departures.arm("b", [&] { ++runs; });
    departures.arm("c", [&] { ++runs; });
    departures.disarm("a");
    departures.dispose();
    EXPECT_FALSE(departures.isArmed("b"));
    clock.advance(1s);
    EXPECT_EQ(runs, 0);
    departures.arm("d", [&] { ++runs; });
  }
  // Destroying the clock cancels what is still armed.
  clock.advance(1s);
  EXPECT_EQ(runs, 0);
}

TEST(QuietRetryTest, BackOffGrowsToSixtySecondsAndResetAndCancelBehave) {
  ManualClock clock;
  QuietRetry retry(clock);
  QList<qint64> waits;
  auto lastRun = clock.elapsed();
  // Each run schedules the next, like an action whose write failed again.
  std::function<void()> action = [&] {
    waits << std::chrono::duration_cast<std::chrono::seconds>(clock.elapsed() - lastRun).count();
    lastRun = clock.elapsed();
    if (waits.size() < 7) retry.schedule(action);
  };
  retry.schedule(action);
  clock.advance(10min);
  EXPECT_EQ(waits, (QList<qint64>{2, 4, 8, 16, 32, 60, 60}));
  EXPECT_EQ(retry.attempts(), 7);
  EXPECT_FALSE(retry.isPending());

  struct Case {
    const char* name;
    void (QuietRetry::*stop)();
    qint64 nextWait;
  };
  for (const Case& c : {Case{"reset starts again at 2 s", &QuietRetry::reset, 2},
                        Case{"cancel continues where it was", &QuietRetry::cancel, 8}}) {
    SCOPED_TRACE(c.name);
    QuietRetry fresh(clock);
    int runs = 0;
    fresh.schedule([&] { ++runs; });
    clock.advance(2s);
    fresh.schedule([&] { ++runs; });  // would wait 4 s
    (fresh.*c.stop)();
    EXPECT_FALSE(fresh.isPending());
    clock.advance(1min);
    EXPECT_EQ(runs, 1);
    fresh.schedule([&] { ++runs; });
    clock.advance(std::chrono::seconds(c.nextWait - 1));
    EXPECT_EQ(runs, 1);
    clock.advance(1s);
    EXPECT_EQ(runs, 2);
  }
}

TEST(QuietRetryTest, ScheduleReplacesAPendingRun) {
  ManualClock clock;
  QuietRetry retry(clock);
  QStringList ran;
  retry.schedule([&] { ran << "first"; });
  retry.schedule([&] { ran << "second"; });
  clock.advance(10s);
  EXPECT_EQ(ran, QStringList{"second"});
  EXPECT_EQ(clock.pendingTimers(), 0);
}
