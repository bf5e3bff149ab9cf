#include "features/composer/screen/composer_small_views.h"
#include "core/app/date_format.h"
#include "core/l10n/app_localizations.h"
#include "features/composer/tests/composer_fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace lyrette;
using lyrette::testing::person;
using lyrette::testing::track;

namespace {

const AppLocalizations& english() {
  return AppLocalizations::lookup(QLocale(QLocale::English));
}

ComposerState withRecipients(int friends, bool self = false) {
  ComposerState s;
  s.stateType = StateType::success;
  for (int i = 0; i < friends; ++i) {
    s.recipients << person(QStringLiteral("f%1").arg(i), QStringLiteral("Friend %1").arg(i));
    s.selectedRecipientIds << QStringLiteral("f%1").arg(i);
  }
  s.recipients << person(QStringLiteral("me"), QStringLiteral("Me"), true);
  s.selfSelected = self;
  s.media = track("m");
  return s;
}

struct ArrowCase {
  const char* name;
  int friends;
  bool submitting;
  bool someoneNew;
  bool outcome;
  bool mediaReady;
  SendArrowLook look;
};

TEST(ComposerSmallViewsTest, SendArrowStates) {
  const ArrowCase cases[] = {
      {"one recipient: the arrow named Send",
       1,
       false,
       false,
       false,
       true,
       {1, false, false, "Send", true}},
      {"three: the count beside the arrow",
       3,
       false,
       false,
       false,
       true,
       {3, false, true, "Send · 3", true}},
      {"nobody: disabled", 0, false, false, false, true, {0, false, false, "Send", false}},
      {"failed item: disabled", 1, false, false, false, false, {1, false, false, "Send", false}},
      {"sending: the waveform, disabled",
       3,
       true,
       false,
       false,
       true,
       {3, true, false, "Send · 3", false}},
      {"sending to someone new: no waveform",
       1,
       true,
       true,
       false,
       true,
       {2, false, true, "Send · 2", false}},
      {"sealed: success mark, never pressable",
       1,
       false,
       false,
       true,
       true,
       {1, true, false, "Send", false}},
  };
  for (const auto& c : cases) {
    auto s = withRecipients(c.friends);
    s.isSubmitting = c.submitting;
    s.newPersonSelected = c.someoneNew;
    if (!c.mediaReady) s.media = track("m", MediaStatus::failed);
    EXPECT_EQ(ComposerViewRules::sendArrow(s, english(), c.outcome), c.look) << c.name;
  }
}

TEST(ComposerSmallViewsTest, DuplicateNoteTexts) {
  ManualClock clock;
  const DateFormatter dates(clock);
  const auto format = ClockFormat::of(english(), true);
  auto s = withRecipients(3);
  s.recipients[2].name = QString();
  s.selectedRecipientIds = {"f0", "f2"};
  const auto sentTo = [&](const QString& id, std::optional<QString> name) {
    PreviousSend send;
    send.recipient.id = id;
    send.recipient.name = std::move(name);
    send.sentAt = clock.now().addDays(-1);
    return send;
  };
  const QString when = dates.sentenceStamp(clock.now().addDays(-1), english(), format);

  // Only earlier sends to people chosen now count.
  s.previousSends = {sentTo("f1", "Friend 1")};
  EXPECT_EQ(ComposerViewRules::duplicateNote(s, english(), dates, format), QString());

  s.previousSends = {sentTo("f1", "Friend 1"), sentTo("f0", "Friend 0")};
  EXPECT_EQ(ComposerViewRules::duplicateNote(s, english(), dates, format),
            "You already sent this track to Friend 0 - " + when);

  s.previousSends << sentTo("f2", std::nullopt);
  Album album;
  album.id = "a";
  s.media = Media(album);
  EXPECT_EQ(ComposerViewRules::duplicateNote(s, english(), dates, format),
            "You already sent this album to Friend 0, " + english().personDeleted());

  s.media.reset();
  EXPECT_EQ(ComposerViewRules::duplicateNote(s, english(), dates, format), QString());
}

TEST(ComposerSmallViewsTest, LockedRecipientNames) {
  auto s = withRecipients(2, true);
  s.recipients[1].name = QString();
  s.recipients[1].username = "ana_b";
  s.selectedRecipientIds = {"f1", "f0", "stranger"};
  EXPECT_EQ(ComposerViewRules::lockedRecipientNames(s, english()),
            (QStringList{"You", "Friend 0", "ana_b"}));

  ComposerState toSelf = withRecipients(0, true);
  EXPECT_EQ(ComposerViewRules::lockedRecipientNames(toSelf, english()), QStringList{"You"});
  EXPECT_TRUE(ComposerViewRules::lockedRecipientNames(ComposerState{}, english()).isEmpty());
}

constexpr std::int64_t ms = 1000;

TEST(ComposerSmallViewsTest, TheFrictionStopEndsAfterAThirdOfASecondAndThirteenDegrees) {
  EXPECT_NEAR(VinylThumbMotion::stopSeconds(), 0.3, 1e-9);
  EXPECT_NEAR(VinylThumbMotion::stopDistance(), 0.225, 0.001);
  EXPECT_NEAR(VinylThumbMotion::stopDistance() * 180 / std::numbers::pi, 12.9, 0.1);
}

TEST(ComposerSmallViewsTest, APendingRecordSpinsThenCoastsToRestWhileItSlidesOut) {
  VinylThumbMotion motion;
  motion.shown(MediaStatus::pending, false, 0);
  EXPECT_EQ(motion.out(0), 0);
  EXPECT_NEAR(motion.turn(1000 * ms), VinylThumbMotion::spinSpeed, 1e-9);  // 200 degrees a second
  EXPECT_NEAR(motion.speed(500 * ms), VinylThumbMotion::spinSpeed, 1e-9);

  motion.configure(MediaStatus::ready, false, 1000 * ms);
  EXPECT_NEAR(motion.speed(1000 * ms), VinylThumbMotion::spinSpeed, 1e-9);
  EXPECT_GT(motion.out(1150 * ms), 0.4);
  EXPECT_LT(motion.out(1150 * ms), 0.6);
  EXPECT_EQ(motion.out(1300 * ms), 1);
  EXPECT_EQ(motion.speed(1300 * ms), 0);
  const double rest = VinylThumbMotion::spinSpeed + VinylThumbMotion::stopDistance();
  EXPECT_NEAR(motion.turn(1300 * ms), rest, 1e-6);
  EXPECT_NEAR(motion.turn(5000 * ms), rest, 1e-6);
  EXPECT_FALSE(motion.moving(1300 * ms));
}

TEST(ComposerSmallViewsTest, StatusChangesSlideAndSpinTheRecord) {
  VinylThumbMotion motion;
  motion.shown(MediaStatus::ready, false, 0);
  EXPECT_EQ(motion.out(300 * ms), 1);
  EXPECT_EQ(motion.turn(300 * ms), 0);  // ready: no spin

  // The same status again does nothing.
  motion.configure(MediaStatus::ready, false, 400 * ms);
  EXPECT_FALSE(motion.moving(400 * ms));

  motion.configure(MediaStatus::pending, false, 400 * ms);
  EXPECT_EQ(motion.out(700 * ms), 0);
  EXPECT_GT(motion.turn(700 * ms), 1);

  motion.configure(MediaStatus::failed, false, 1000 * ms);
  EXPECT_EQ(motion.out(1300 * ms), 0);
  EXPECT_EQ(motion.speed(1300 * ms), 0);

  // A failed item shown first does nothing.
  VinylThumbMotion failed;
  failed.shown(MediaStatus::failed, false, 0);
  EXPECT_FALSE(failed.moving(0));
}

TEST(ComposerSmallViewsTest, SealingSlidesTheRecordInForGood) {
  VinylThumbMotion motion;
  motion.shown(MediaStatus::ready, false, 0);
  motion.configure(MediaStatus::ready, true, 500 * ms);
  EXPECT_EQ(motion.out(800 * ms), 0);
  motion.configure(MediaStatus::pending, true, 900 * ms);
  motion.configure(MediaStatus::ready, true, 1000 * ms);
  EXPECT_EQ(motion.out(2000 * ms), 0);
}

TEST(ComposerSmallViewsTest, WithoutAnimationsTheRecordJumpsAndNeverSpins) {
  VinylThumbMotion ready;
  ready.setAnimationsDisabled(true);
  ready.shown(MediaStatus::ready, false, 0);
  EXPECT_EQ(ready.out(0), 1);
  EXPECT_FALSE(ready.moving(0));

  VinylThumbMotion pending;
  pending.setAnimationsDisabled(true);
  pending.shown(MediaStatus::pending, false, 0);
  EXPECT_EQ(pending.out(0), 0);
  EXPECT_EQ(pending.turn(10000 * ms), 0);
}

}  // namespace
