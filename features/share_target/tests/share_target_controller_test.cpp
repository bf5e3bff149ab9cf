// The share-target controller over a test host and the mock gateway: what lands, the profile
// of a session, and finish waiting for open and for the share suggestions.

#include "core/app/sharing/share_suggestions.h"
#include "core/di/tests/share_target_record.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/share_target/controllers/share_target_state_controller.h"
#include "features/share_target/data/platform_share_target_host.h"
#include "features/share_target/tests/share_target_fakes.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::markingEnd;
using lyrette::testing::run;
using lyrette::testing::shareTargetRecord;
using lyrette::testing::TestShareHost;
using lyrette::testing::waitUntil;

namespace {

struct Window {
  explicit Window(bool signedIn, Clock& clock = Clock::system())
      : record(shareTargetRecord(signedIn)),
        profile(record->api.get()),
        controller(&host, record->authGateway.get(), record->api.get(), &profile, clock) {}

  std::shared_ptr<Dependencies> record;
  TestShareHost host;
  ProfileStateController profile;
  ShareTargetStateController controller;
};

}  // namespace

TEST(ShareTargetControllerTest, WhatLands) {
  struct Case {
    const char* name;
    bool signedIn;
    QString text;
    QString recipient;
    bool fails;
    std::optional<QString> landedText;
    std::optional<QString> landedRecipient;
  };
  const QString link = QStringLiteral("Listen https://open.example/track/1");
  const Case cases[] = {
      {"signed out", false, link, "me", false, link, QStringLiteral("me")},
      {"signed in", true, link, "u7", false, link, QStringLiteral("u7")},
      {"host fails, signed out", false, link, "me", true, std::nullopt, std::nullopt},
      {"host fails, signed in", true, link, "me", true, std::nullopt, std::nullopt},
      {"nothing shared", false, "", "", false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window window(c.signedIn);
    window.host.text = c.text;
    window.host.recipient = c.recipient;
    window.host.fails = c.fails;
    LogCapture log;
    run(window.controller.open());
    const ShareTargetState& state = window.controller.state();
    EXPECT_EQ(state.stateType, StateType::success);
    EXPECT_EQ(state.text, c.landedText);
    EXPECT_EQ(state.recipientId, c.landedRecipient);
    EXPECT_EQ(state.signedIn, c.signedIn);
    EXPECT_EQ(log.matching("The host did not answer").size(), c.fails ? 1 : 0);
    // The text itself never reaches the log, only its length.
    EXPECT_TRUE(log.matching("open.example").isEmpty());
    window.controller.dispose();
  }
}

TEST(ShareTargetControllerTest, ASessionLoadsItsProfileInTheBackground) {
  Window window(true);
  run(window.controller.open());
  EXPECT_TRUE(waitUntil([&] { return window.profile.signedIn(); }));
  Window signedOut(false);
  run(signedOut.controller.open());
  EXPECT_FALSE(signedOut.profile.signedIn());
}

TEST(ShareTargetControllerTest, FinishWaitsForOpenThenForTheSuggestionsThenEndsTheWindow) {
  ManualClock clock;
  Window window(false, clock);
  window.host.hold = std::make_shared<QPromise<void>>();
  window.host.hold->start();
  bool opened = false;
  bool finished = false;
  auto opening = markingEnd(window.controller.open(), opened);
  auto finishing = markingEnd(window.controller.finish(), finished);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.controller.state().stateType, StateType::loading);
  EXPECT_EQ(window.host.finishes, 0);

  // An offer that never reaches the system holds the close for 4 s, then it closes anyway.
  std::shared_ptr<QPromise<void>> never = std::make_shared<QPromise<void>>();
  never->start();
  ShareSuggestions suggestions({}, [never](QString, QVariant) -> QCoro::Task<> {
    QFuture<void> held = never->future();
    co_await held;
  });
  bool offered = false;
  auto offer = markingEnd(suggestions.offer("me", "", std::nullopt, false), offered);
  LogCapture log;
  window.host.hold->finish();
  EXPECT_TRUE(waitUntil([&] { return opened; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(window.host.finishes, 0);
  clock.advance(ShareSuggestions::settleLimit);
  EXPECT_TRUE(waitUntil([&] { return finished; }));
  EXPECT_EQ(window.host.finishes, 1);
  EXPECT_EQ(
      log.matching("[ShareSuggestions] Closing before every person reached the system").size(), 1);
  never->finish();
  EXPECT_TRUE(waitUntil([&] { return offered; }));
}

TEST(PlatformShareTargetHostTest, ACutNeverSplitsACharacter) {
  const QByteArray e = "\xC3\xA9";             // é, two bytes
  const QByteArray note = "\xE2\x99\xAA";      // ♪, three
  const QByteArray disc = "\xF0\x9F\x92\xBF";  // 💿, four
  const QList<std::pair<QByteArray, QByteArray>> cases{
      {"ab", "ab"},
      {"ab" + e, "ab" + e},
      {"ab" + e.left(1), "ab"},
      {"a" + note, "a" + note},
      {"a" + note.left(2), "a"},
      {"a" + note.left(1), "a"},
      {"a" + disc, "a" + disc},
      {"a" + disc.left(3), "a"},
      {"a" + disc.left(2), "a"},
      {"a" + disc.left(1), "a"},
      {"", ""},
  };
  for (const auto& [cut, kept] : cases) {
    EXPECT_EQ(PlatformShareTargetHost::withoutSplitCharacter(cut), kept)
        << cut.toHex().toStdString();
  }
}

TEST(PlatformShareTargetHostTest, ReadsTextAndRecipientFromTheArguments) {
  using Arguments = PlatformShareTargetHost::Arguments;
  struct Case {
    QStringList arguments;
    Arguments expected;
  };
  const Case cases[] = {
      {{"--share-target"}, {}},
      {{"--share-target", "--text", "https://a.example/1", "--recipient", "me"},
       {QStringLiteral("https://a.example/1"), QStringLiteral("me")}},
      {{"--text=hello world", "--recipient=u7"},
       {QStringLiteral("hello world"), QStringLiteral("u7")}},
      // An empty value is none; an option without its value is ignored.
      {{"--text=", "--recipient"}, {}},
      {{"--text", "--recipient", "u1"}, {QStringLiteral("--recipient"), std::nullopt}},
      {{"stray", "--other=1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    EXPECT_EQ(PlatformShareTargetHost::parse(c.arguments), c.expected);
  }
}
