// The link intake: classifying arrivals into their slots, the slots' one-value semantics,
// the streams it listens to and what its log lines may say.

#include "core/app/links/link_intake.h"
#include "tests/support/testing.h"

#include <QCoroSignal>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lyrette;
using lyrette::testing::LogCapture;

namespace {

QStringList intakeLines(const LogCapture& log) {
  return log.matching("[LinkIntake]");
}

TEST(PendingEntryTest, KeepsTheLatestValueAndTellsListenersInOrder) {
  PendingEntry<QString> slot;
  QStringList heard;
  slot.subscribe([&] { heard << "first:" + slot.value().value_or("-"); });
  const int second = slot.subscribe([&] { heard << "second:" + slot.value().value_or("-"); });

  slot.set("a");
  slot.set("a");  // equal: nobody is told
  EXPECT_EQ(heard, (QStringList{"first:a", "second:a"}));
  slot.set("b");
  EXPECT_EQ(slot.value(), "b");

  heard.clear();
  slot.unsubscribe(second);
  EXPECT_EQ(slot.take(), "b");
  EXPECT_EQ(heard, QStringList{"first:-"});  // told after emptying
  EXPECT_EQ(slot.take(), std::nullopt);
  slot.set(std::nullopt);
  EXPECT_EQ(heard, QStringList{"first:-"});  // empty stays quiet
}

class LinkIntakeTest : public ::testing::Test {
 protected:
  LinkIntake intake;
  LogCapture log;
};

TEST_F(LinkIntakeTest, TheSameInviteWaitsOnceAndCountsAgainAfterItWasTaken) {
  QSignalSpy changes(&intake, &LinkIntake::inviteChanged);
  intake.offer(QUrl("lyrette://i/first-token"));
  intake.offer(QUrl("https://lyrette.app/invite/first-token?ref=2"));  // equal by token
  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(intake.inviteSlot().take(), InviteLink::fromToken("first-token"));
  EXPECT_EQ(intake.inviteSlot().take(), std::nullopt);  // executed once

  intake.offer(QUrl("lyrette://i/first-token"));
  EXPECT_EQ(intake.inviteSlot().value(), InviteLink::fromToken("first-token"));
  intake.offer(QUrl("lyrette://invite/second-token"));
  EXPECT_EQ(intake.inviteSlot().take(), InviteLink::fromToken("second-token"));  // only the latest
  EXPECT_EQ(changes.size(), 5);  // every set and every take of a value
}

TEST_F(LinkIntakeTest, AListeningHandlerTakesTheValueBeforeTheOfferReturns) {
  QStringList executed;
  intake.inviteSlot().subscribe([&] {
    if (auto invite = intake.inviteSlot().take()) executed << invite->token();
  });
  intake.offer(QUrl("lyrette://i/abc"));
  EXPECT_EQ(executed, QStringList{"abc"});
  EXPECT_FALSE(intake.inviteSlot().value());
  intake.offer(QUrl("lyrette://i/abc"));
  EXPECT_EQ(executed, (QStringList{"abc", "abc"}));
}

TEST_F(LinkIntakeTest, LinksAreInvitesFirstThenSharedTextAndOtherwiseOnlyLogged) {
  intake.offer(QUrl("lyrette://share/i/tok-1?text=hello"));  // an invite, though its host is share
  intake.offer(QUrl("lyrette://share?text=+secret+words+"));
  intake.offer(QUrl("lyrette://share?text=%20%20"));
  intake.offer(QUrl("https://example.org/track/1?token=hidden-query"));
  intake.offer(QUrl("lyrette://i/bad_secret-token"));
  intake.offer(QUrl("mailto:someone@example.org"));
  intake.offer(QUrl());

  EXPECT_EQ(intake.inviteSlot().value(), InviteLink::fromToken("tok-1"));
  ASSERT_TRUE(intake.sharedTextSlot().value());
  EXPECT_EQ(intake.sharedTextSlot().value()->text(), " secret words ");
  EXPECT_FALSE(intake.droppedTextSlot().value());
  EXPECT_EQ(intakeLines(log),
            (QStringList{"info [LinkIntake] Invite link received",
                         "info [LinkIntake] Shared text received: SharedText(14 chars)",
                         "warning [LinkIntake] Not an invite link: lyrette://share (27 chars)",
                         "warning [LinkIntake] Not an invite link: https://example.org (46 chars)",
                         "warning [LinkIntake] Not an invite link: lyrette://i (28 chars)",
                         "warning [LinkIntake] Not an invite link: mailto: (26 chars)",
                         "warning [LinkIntake] Not an invite link: : (0 chars)"}));
  for (const QString secret : {"tok-1", "secret", "hidden", "bad_secret", "someone", "%20"}) {
    EXPECT_FALSE(log.lines().join('\n').contains(secret)) << secret.toStdString();
  }
}

TEST_F(LinkIntakeTest, DroppedTextIsAnInviteWhenItHoldsOneAndOtherwiseWaitsWhole) {
  intake.offerDropped("  earlier words ");
  intake.offerDropped(" \n\t\r\n ");
  intake.offerDropped("hey, join me at <https://lyrette.app/i/drop-token>!\n");
  EXPECT_EQ(intake.inviteSlot().value(), InviteLink::fromToken("drop-token"));
  ASSERT_TRUE(intake.droppedTextSlot().value());
  EXPECT_EQ(intake.droppedTextSlot().value()->text(), "  earlier words ");  // unchanged

  intake.offerDropped("https://lyrette.app/i/bad_token is broken");
  EXPECT_EQ(intake.droppedTextSlot().value()->text(), "https://lyrette.app/i/bad_token is broken");
  EXPECT_EQ(intakeLines(log),
            (QStringList{"info [LinkIntake] Dropped text received: DroppedText(16 chars)",
                         "warning [LinkIntake] Empty drop", "info [LinkIntake] Invite link dropped",
                         "info [LinkIntake] Dropped text received: DroppedText(41 chars)"}));
  for (const QString secret : {"earlier", "drop-token", "bad_token"}) {
    EXPECT_FALSE(log.lines().join('\n').contains(secret)) << secret.toStdString();
  }
}

TEST_F(LinkIntakeTest, QuickActionsMatchTheirPlatformTypes) {
  intake.offerShortcut("shortcut_paste");
  intake.offerShortcut("Shortcut_compose");
  EXPECT_EQ(intake.shortcutSlot().value(), HomeShortcut::paste);
  EXPECT_EQ(intakeLines(log),
            (QStringList{"info [LinkIntake] Home shortcut received: shortcut_paste",
                         "warning [LinkIntake] Unknown home shortcut: Shortcut_compose"}));
}

TEST_F(LinkIntakeTest, EveryOpenedPushIsNewEvenWithEqualContent) {
  QStringList opened;
  intake.pushOpenSlot().subscribe([&] {
    if (auto push = intake.pushOpenSlot().take()) opened << (*push)->toString();
  });
  const PushMessage reply{PushEvent::reply, PushAction::reply, "f-1", "s-1", "Song", {}};
  intake.offerPush(reply);
  intake.offerPush(reply);
  const QString form =
      "PushMessage(reply, action: reply, correspondentId: f-1, shareId: s-1, mediaName: 4 chars)";
  EXPECT_EQ(opened, (QStringList{form, form}));
  EXPECT_EQ(intakeLines(log), (QStringList{"info [LinkIntake] Push opened: " + form,
                                           "info [LinkIntake] Push opened: " + form}));
}

TEST_F(LinkIntakeTest, ASecondLinkStreamReplacesTheFirstAndErrorsDoNotEndIt) {
  LinkStream first;
  LinkStream second;
  intake.attach(&first);
  Q_EMIT first.failed("socket closed", "at listener");
  Q_EMIT first.link(QUrl("lyrette://i/one"));
  EXPECT_EQ(intake.inviteSlot().value(), InviteLink::fromToken("one"));

  intake.attach(&second);
  Q_EMIT first.link(QUrl("lyrette://i/stale"));
  Q_EMIT first.failed("stale error", "");
  EXPECT_EQ(intake.inviteSlot().value(), InviteLink::fromToken("one"));
  Q_EMIT second.link(QUrl("lyrette://i/two"));
  EXPECT_EQ(intake.inviteSlot().value(), InviteLink::fromToken("two"));
  EXPECT_EQ(intakeLines(log), (QStringList{"warning [LinkIntake] Link stream failed: socket closed",
                                           "info [LinkIntake] Invite link received",
                                           "info [LinkIntake] Invite link received"}));
}

// The push that started the app, answered when `gate` delivers one.
QCoro::Task<std::optional<PushMessage>> initialFrom(PushStream* gate) {
  const PushMessage message = co_await qCoro(gate, &PushStream::opened);
  co_return message;
}

QCoro::Task<std::optional<PushMessage>> noInitial() {
  co_return std::nullopt;
}

QCoro::Task<std::optional<PushMessage>> failingInitial(LinkStream* gate) {
  co_await qCoro(gate, &LinkStream::link);
  throw std::runtime_error("channel gone");
}

TEST_F(LinkIntakeTest, PushStreamsAndTheInitialOpenFeedThePushSlot) {
  QSignalSpy changes(&intake, &LinkIntake::pushChanged);
  PushStream first;
  PushStream second;
  PushStream initialGate;
  auto initial = initialFrom(&initialGate);
  intake.attachPushes(&first, std::move(initial));
  EXPECT_EQ(changes.size(), 0);  // the initial open has not answered yet
  Q_EMIT initialGate.opened(PushMessage{PushEvent::track});
  ASSERT_TRUE(
      lyrette::testing::waitUntil([&] { return intake.pushOpenSlot().value().has_value(); }));
  EXPECT_EQ((*intake.pushOpenSlot().value())->event, PushEvent::track);

  Q_EMIT first.failed("decode error", "trace");
  Q_EMIT first.opened(PushMessage{PushEvent::friend_});
  EXPECT_EQ((*intake.pushOpenSlot().value())->event, PushEvent::friend_);

  LinkStream failGate;
  auto failing = failingInitial(&failGate);
  intake.attachPushes(&second, std::move(failing));
  Q_EMIT first.opened(PushMessage{PushEvent::digest});  // no longer listened to
  Q_EMIT failGate.link(QUrl());
  ASSERT_TRUE(lyrette::testing::waitUntil([&] { return !log.matching("Initial push").isEmpty(); }));
  auto nothing = noInitial();
  intake.attachPushes(&second, std::move(nothing));
  Q_EMIT second.opened(PushMessage{PushEvent::reaction});
  EXPECT_EQ((*intake.pushOpenSlot().value())->event, PushEvent::reaction);
  EXPECT_EQ(changes.size(), 3);
  EXPECT_EQ(intakeLines(log),
            (QStringList{"info [LinkIntake] Push opened: PushMessage(track)",
                         "warning [LinkIntake] Push stream failed: decode error",
                         "info [LinkIntake] Push opened: PushMessage(friend)",
                         "warning [LinkIntake] Initial push failed: channel gone",
                         "info [LinkIntake] Push opened: PushMessage(reaction)"}));
}

}  // namespace
