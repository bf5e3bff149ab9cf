// Dropped text: the drop channel's messages, the hover state and the link intake's slot.

#include "core/app/window/window_drop.h"
#include "core/app/links/link_intake.h"
#include "core/app/window/method_channel.h"
#include "tests/support/testing.h"

#include <QCoroTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

MethodChannel& channel() {
  return MethodChannel::named(WindowDrop::channelName);
}

// Host messages arrive as events; let them through, then read the state.
DropHover deliver(const QString& method, const QVariant& argument) {
  channel().sendToApp(method, argument);
  run(QCoro::sleepFor(std::chrono::milliseconds(0)));
  return WindowDrop::instance().hover();
}

class WindowDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowDrop::listen([this](const QString& text) { received << text; });
    // Back to rest whatever an earlier test left.
    deliver("hover", true);
    deliver("hover", false);
  }
  QStringList received;
};

TEST_F(WindowDropTest, HoverThenDropLandsAndOffersTheTextOnce) {
  QSignalSpy changes(&WindowDrop::instance(), &WindowDrop::hoverChanged);
  EXPECT_EQ(deliver("hover", true), DropHover::over);
  EXPECT_EQ(deliver("dropped", QString("  https://example.org/track  ")), DropHover::landed);
  EXPECT_EQ(received, QStringList{"  https://example.org/track  "});
  // The host's closing "hover" false leaves a landed drop landed.
  EXPECT_EQ(deliver("hover", false), DropHover::landed);
  EXPECT_EQ(changes.size(), 2);
  // A new drag cycle brings it back to rest.
  EXPECT_EQ(deliver("hover", true), DropHover::over);
  EXPECT_EQ(deliver("hover", false), DropHover::away);
  changes.clear();
  EXPECT_EQ(deliver("hover", false), DropHover::away);
  EXPECT_EQ(changes.size(), 0);
}

TEST_F(WindowDropTest, MalformedCallsAreLoggedAndIgnored) {
  LogCapture log;
  EXPECT_EQ(deliver("dropped", 42), DropHover::away);
  EXPECT_EQ(deliver("dropped", QVariant()), DropHover::away);
  EXPECT_EQ(deliver("hover", QString("yes")), DropHover::away);
  EXPECT_EQ(deliver("paste", QString("text")), DropHover::away);
  EXPECT_TRUE(received.isEmpty());
  EXPECT_EQ(log.matching("[WindowDrop]"),
            (QStringList{"warning [WindowDrop] Unexpected call: dropped",
                         "warning [WindowDrop] Unexpected call: dropped",
                         "warning [WindowDrop] Unexpected call: hover",
                         "warning [WindowDrop] Unexpected call: paste"}));
}

TEST(LinkIntakeDropTest, BlankDropsAreRefusedAndTextIsKeptWholeButLoggedByLength) {
  LinkIntake intake;
  QSignalSpy changes(&intake, &LinkIntake::droppedTextChanged);
  LogCapture log;
  intake.offerDropped("   \n\t ");
  EXPECT_EQ(changes.size(), 0);
  EXPECT_EQ(log.matching("[LinkIntake]"), QStringList{"warning [LinkIntake] Empty drop"});

  const QString secret = " my private note ";
  intake.offerDropped(secret);
  intake.offerDropped(secret);  // the same value again changes nothing
  EXPECT_EQ(intake.droppedTextSlot().value(), DroppedText::of(secret));
  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(log.matching("Dropped text received"),
            (QStringList{"info [LinkIntake] Dropped text received: DroppedText(17 chars)",
                         "info [LinkIntake] Dropped text received: DroppedText(17 chars)"}));
  EXPECT_TRUE(log.matching("private").isEmpty());
}

}  // namespace
