// The offers in flight and settled(): at once when none, bounded by 4 s with one warning when
// an offer hangs, as soon as the last one ends otherwise; the desktop's calls do nothing.

#include "core/app/sharing/share_suggestions.h"
#include "tests/support/testing.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QPromise>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::markingEnd;
using lyrette::testing::run;

namespace {

const QString kWarning =
    QStringLiteral("[ShareSuggestions] Closing before every person reached the system");

// A platform whose offers complete only when the test releases them.
struct HeldPlatform {
  std::shared_ptr<QPromise<void>> gate = std::make_shared<QPromise<void>>();
  QStringList methods;

  HeldPlatform() { gate->start(); }

  ShareSuggestions::PlatformCall call() {
    return [this](QString method, QVariant) -> QCoro::Task<> {
      methods << method;
      QFuture<void> released = gate->future();
      co_await released;
    };
  }
  void release() { gate->finish(); }
};

void spin() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(ShareSuggestionsTest, TheDesktopCallsCompleteAtOnceAndNothingIsLeftInFlight) {
  ShareSuggestions suggestions([] { return QStringLiteral("Me"); });
  LogCapture log;
  run(suggestions.keepOnly({"a", "me"}));
  run(suggestions.offer("a", "Ada", std::nullopt, true));
  run(ShareSuggestions::forgetAll());
  ManualClock clock;
  bool settled = false;
  auto waiting = markingEnd(ShareSuggestions::settled(clock), settled);
  EXPECT_TRUE(settled);  // nothing in flight: no wait, no timer, no line
  EXPECT_EQ(clock.pendingTimers(), 0);
  EXPECT_TRUE(log.matching("[ShareSuggestions]").isEmpty());
}

TEST(ShareSuggestionsTest, AHangingOfferHoldsSettledForFourSecondsAndWarnsOnce) {
  HeldPlatform platform;
  ShareSuggestions suggestions([] { return QStringLiteral("Me"); }, platform.call());
  ManualClock clock;
  LogCapture log;
  bool offered = false;
  auto offer = markingEnd(suggestions.offer("me", "", std::nullopt, false), offered);
  bool settled = false;
  auto waiting = markingEnd(ShareSuggestions::settled(clock), settled);
  clock.advance(std::chrono::milliseconds(3999));
  spin();
  EXPECT_FALSE(settled);
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(lyrette::testing::waitUntil([&] { return settled; }));
  EXPECT_EQ(log.matching(kWarning).size(), 1);
  EXPECT_FALSE(offered);
  // The offer ends later; nothing more is logged.
  platform.release();
  EXPECT_TRUE(lyrette::testing::waitUntil([&] { return offered; }));
  EXPECT_EQ(log.matching(kWarning).size(), 1);
  EXPECT_EQ(platform.methods, QStringList{"offer"});
}

TEST(ShareSuggestionsTest, SettledEndsWithTheLastOfferInFlight) {
  HeldPlatform platform;
  ShareSuggestions suggestions([] { return QString(); }, platform.call());
  ManualClock clock;
  LogCapture log;
  bool first = false;
  bool second = false;
  auto a =
      markingEnd(suggestions.offer("a", "Ada", QStringLiteral("https://x/a.jpg"), true), first);
  auto b = markingEnd(suggestions.offer("b", "Bo", std::nullopt, true), second);
  bool settled = false;
  auto waiting = markingEnd(ShareSuggestions::settled(clock), settled);
  spin();
  EXPECT_FALSE(settled);
  platform.release();
  EXPECT_TRUE(lyrette::testing::waitUntil([&] { return settled; }));
  EXPECT_TRUE(first && second);
  EXPECT_TRUE(log.matching(kWarning).isEmpty());
  // A failed offer leaves the set as well.
  ShareSuggestions failing([] { return QString(); },
                           [](QString, QVariant) -> QCoro::Task<> {
                             throw std::runtime_error("refused");
                             co_return;
                           });
  EXPECT_THROW(run(failing.offer("c", "Cy", std::nullopt, false)), std::runtime_error);
  bool again = false;
  auto afterFailure = markingEnd(ShareSuggestions::settled(clock), again);
  EXPECT_TRUE(again);
}
