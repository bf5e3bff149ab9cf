// The toaster's model and the retry notice on a manual clock: a toast's 5 s life, the action
// button's order, the content-rules cause, and a retry tapped twice.

#include "core/widgets/toasts/toaster.h"
#include "core/data/sources/remote/api_error.h"
#include "core/l10n/app_localizations.h"
#include "core/widgets/waveform/retry_notice.h"
#include "tests/support/testing.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lyrette;
using namespace std::chrono_literals;

TEST(ToasterTest, EveryToastLivesFiveSecondsUnlessDismissed) {
  ManualClock clock;
  Toaster toaster;
  toaster.setClock(clock);
  const int first = toaster.show("Saved", Toaster::Style::primary);
  clock.advance(2s);
  const int second = toaster.show("Sent", Toaster::Style::primary);
  toaster.show("Gone", Toaster::Style::destructive);
  toaster.dismiss(toaster.show("Gone too", Toaster::Style::primary));
  ASSERT_EQ(toaster.count(), 3);
  clock.advance(2999ms);
  EXPECT_EQ(toaster.count(), 3);
  clock.advance(1ms);
  ASSERT_EQ(toaster.count(), 2);
  EXPECT_EQ(toaster.textAt(0), "Sent");
  clock.advance(2s);
  EXPECT_EQ(toaster.count(), 0);
  // Dismissing what is gone changes nothing.
  toaster.dismiss(first);
  toaster.dismiss(second);
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(ToasterTest, ActionButtonDismissesBeforeTheActionRuns) {
  ManualClock clock;
  Toaster toaster;
  toaster.setClock(clock);
  QStringList order;
  QObject::connect(&toaster, &Toaster::countChanged,
                   [&] { order << QString("count %1").arg(toaster.count()); });
  const int id = toaster.show("Letter archived", Toaster::Style::primary, "Undo",
                              [&] { order << QString("action sees %1").arg(toaster.count()); });
  order.clear();
  toaster.activate(id);
  EXPECT_EQ(order, (QStringList{"count 0", "action sees 0"}));
  toaster.activate(id);  // pressed again after it left: nothing runs twice
  EXPECT_EQ(order.size(), 2);
}

TEST(ToasterTest, ContentRulesCauseSwapsTheText) {
  const AppLocalizations& english = AppLocalizations::lookup(QLocale(QLocale::English));
  const auto rejected = std::make_exception_ptr(
      ApiError("about:blank", 422, ApiErrorCode::contentRejected, "rejected"));
  const auto other =
      std::make_exception_ptr(ApiError("about:blank", 422, ApiErrorCode::unknown, "no"));
  const auto plain = std::make_exception_ptr(std::runtime_error("boom"));
  EXPECT_EQ(Toasts::errorText(english, "Couldn't send", rejected),
            "This text doesn't meet our content rules. Try different wording.");
  EXPECT_EQ(Toasts::errorText(english, "Couldn't send", other), "Couldn't send");
  EXPECT_EQ(Toasts::errorText(english, "Couldn't send", plain), "Couldn't send");
  EXPECT_EQ(Toasts::errorText(english, "Couldn't send", nullptr), "Couldn't send");
}

TEST(RetryNoticeTest, ARetryTappedTwiceRunsOnceThenHoldsTheMark) {
  ManualClock clock;
  int runs = 0;
  // The retry runs until the gate opens.
  bool open = false;
  RetryNotice notice(
      [&]() -> QCoro::Task<> {
        ++runs;
        while (!open) co_await QCoro::sleepFor(std::chrono::milliseconds(1));
      },
      clock);
  QSignalSpy dismissed(&notice, &RetryNotice::dismissRequested);
  notice.retry();
  notice.retry();
  EXPECT_EQ(notice.outcome(), RetryNotice::running);
  open = true;
  ASSERT_TRUE(
      lyrette::testing::waitUntil([&] { return notice.outcome() == RetryNotice::success; }));
  EXPECT_EQ(runs, 1);
  clock.advance(749ms);
  EXPECT_EQ(dismissed.size(), 0);
  clock.advance(1ms);
  EXPECT_EQ(dismissed.size(), 1);
}

TEST(RetryNoticeTest, AFailedRetryShowsTheFailureAgainAndLogs) {
  ManualClock clock;
  lyrette::testing::LogCapture log;
  RetryNotice notice(
      []() -> QCoro::Task<> {
        throw std::runtime_error("offline");
        co_return;
      },
      clock);
  notice.retry();
  ASSERT_TRUE(
      lyrette::testing::waitUntil([&] { return notice.outcome() == RetryNotice::failure; }));
  EXPECT_EQ(log.matching("[RefreshFailure] Retry failed: ").size(), 1);
}
