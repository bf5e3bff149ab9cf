#include "core/app/locale/locale_controller.h"
#include "core/l10n/app_localizations.h"
#include "features/profile/screen/day_wave_motion.h"
#include "features/profile/screen/digest_hour_tile_model.h"
#include "features/profile/screen/notifications_model.h"
#include "features/profile/views/day_wave.h"

using namespace lyrette;
using lyrette::testing::run;

namespace {

TEST(NotificationsSectionsTest, KindsShowOnlyWhilePushIsOnWithAProfile) {
  UserProfile plain{.id = "u1", .username = "ann", .name = "Ann"};
  UserProfile digesting = plain;
  digesting.notifications =
      NotificationPreferences{.tracks = NotificationDelivery::digest, .digestHour = 7};
  UserProfile instant = plain;
  instant.notifications = NotificationPreferences{.replies = NotificationDelivery::instant};
  struct Case {
    PushStatus status;
    std::optional<UserProfile> profile;
    bool kinds;
    bool digest;
  } cases[] = {
      {PushStatus::off, digesting, false, false},
      {PushStatus::blocked, digesting, false, false},
      {PushStatus::unavailable, digesting, false, false},
      {PushStatus::on, std::nullopt, false, false},
      {PushStatus::on, instant, true, false},
      {PushStatus::on, digesting, true, true},
      {PushStatus::on, plain, true, false},  // no preferences from the server: the defaults
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(enumName(c.status).data());
    const NotificationsSections sections = NotificationsSections::of(c.status, c.profile);
    EXPECT_EQ(sections.preferences.has_value(), c.kinds);
    EXPECT_EQ(sections.digestHour, c.digest);
  }
  EXPECT_EQ(NotificationsSections::of(PushStatus::on, digesting).preferences->digestHour, 7);
  EXPECT_EQ(NotificationsSections::of(PushStatus::on, plain).preferences->digestHour, 19);
}

// The owner's submit, answered by the test.
struct Submits {
  QList<int> hours;
  std::optional<QPromise<bool>> pending;
  DigestHourTileModel::Submitter submitter() {
    return [this](int hour) -> QCoro::Task<bool> {
      hours << hour;
      pending.emplace();
      pending->start();
      QFuture<bool> answer = pending->future();
      co_return co_await answer;
    };
  }
  void answer(bool saved) {
    pending->addResult(saved);
    pending->finish();
  }
};

TEST(DigestHourTileTest, OpenSaveCancelAndFailure) {
  DigestHourTileModel tile;
  Submits submits;
  tile.setSubmitter(submits.submitter());
  tile.setHour(19);

  // The unchanged hour closes without a call.
  tile.openEditor();
  EXPECT_TRUE(tile.isOpen());
  run(tile.submitDraft());
  EXPECT_FALSE(tile.isOpen());
  EXPECT_TRUE(submits.hours.isEmpty());

  // While saving, Enter and Escape do nothing; a refusal leaves the editor open on the draft.
  tile.openEditor();
  tile.setDraft(7);
  auto saving = tile.submitDraft();
  EXPECT_TRUE(tile.saving());
  run(tile.submitDraft());
  tile.cancel();
  EXPECT_TRUE(tile.isOpen());
  EXPECT_EQ(submits.hours, QList<int>{7});
  submits.answer(false);
  run(std::move(saving));
  EXPECT_TRUE(tile.isOpen());
  EXPECT_FALSE(tile.saving());
  EXPECT_EQ(tile.draft(), 7);

  // Saved: closed; opening again starts from the tile's hour.
  auto again = tile.submitDraft();
  submits.answer(true);
  run(std::move(again));
  EXPECT_FALSE(tile.isOpen());
  tile.openEditor();
  EXPECT_EQ(tile.draft(), 19);
  tile.cancel();
  EXPECT_FALSE(tile.isOpen());
}

TEST(DigestHourTileTest, AThrowingSubmitClearsSavingAndPropagates) {
  DigestHourTileModel tile;
  tile.setSubmitter([](int) -> QCoro::Task<bool> {
    throw std::runtime_error("offline");
    co_return true;
  });
  tile.openEditor();
  tile.setDraft(3);
  EXPECT_THROW(run(tile.submitDraft()), std::runtime_error);
  EXPECT_FALSE(tile.saving());
  EXPECT_TRUE(tile.isOpen());
}

TEST(DayWaveMotionTest, KeysWrapAndTheCrestSpringsOrJumps) {
  DayWaveMotion wave(23);
  EXPECT_EQ(wave.step(1, 0, false), 0);
  EXPECT_TRUE(wave.moving(0.01));
  EXPECT_GT(wave.crest(0.05), 0.0);  // on its way down from 23
  EXPECT_NEAR(wave.crest(2), 0, 1e-3);
  EXPECT_FALSE(wave.moving(2));
  EXPECT_EQ(wave.step(-1, 2, true), 23);  // reduced motion: at once
  EXPECT_EQ(wave.crest(2), 23);
  EXPECT_FALSE(wave.moving(2));
}

TEST(DayWaveMotionTest, PointersClampRoundAndTrack) {
  const double w = 480;  // columns of 20
  struct Case {
    double x;
    int hour;
  } cases[] = {{-40, 0}, {5, 0},    {19.9, 0}, {20, 1},
               {30, 1},  {470, 23}, {900, 23}};  // 20: a boundary
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    DayWaveMotion wave(12);
    wave.tap(c.x, w, 0, true);
    EXPECT_EQ(wave.hour(), c.hour);
  }

  // A drag: the catch flies to the pointer, then the crest tracks it fractionally.
  DayWaveMotion wave(0);
  EXPECT_EQ(wave.grab(250, w, 0, false), 12);  // 250 / 20 − 0.5 = 12
  EXPECT_TRUE(wave.catching(0.1));
  EXPECT_GT(wave.crest(0.1), 0);
  EXPECT_LT(wave.crest(0.1), 12);
  EXPECT_EQ(wave.follow(262, w, 0.3), 13);             // 12.6
  EXPECT_EQ(wave.follow(264, w, 0.31), std::nullopt);  // 12.7: still 13
  EXPECT_NEAR(wave.crest(0.31), 12.7, 1e-9);
  wave.letGo(0.31, false);
  EXPECT_NEAR(wave.crest(2), 13, 1e-3);
  EXPECT_EQ(wave.follow(100, w, 2), std::nullopt);  // let go: no more following
  EXPECT_EQ(wave.hour(), 13);
}

TEST(DayWaveMotionTest, LettingGoDuringTheCatchKeepsItsSpeed) {
  DayWaveMotion wave(0);
  wave.grab(470, 480, 0, false);  // towards 23
  const double before = wave.crest(0.05);
  wave.letGo(0.05, false);
  // The crest goes on moving from where it was without a jump, and fast.
  EXPECT_NEAR(wave.crest(0.05), before, 1e-9);
  const double speed = (wave.crest(0.051) - wave.crest(0.05)) / 0.001;
  EXPECT_GT(speed, 50);  // hours a second; a crest that stopped would start near 0
  EXPECT_NEAR(wave.crest(3), 23, 1e-3);
}

TEST(DayWaveTextsTest, TheCrestLabelDimsThePeriodOnlyInTwelveHours) {
  const ClockFormat english{"en", true};
  const QStringList evening = DayWave::crestPartsOf(english, 19);
  EXPECT_TRUE(evening[0].startsWith("7:00"));
  EXPECT_EQ(evening[1], "PM");
  const QStringList german = DayWave::crestPartsOf(ClockFormat{"de", false}, 19);
  EXPECT_EQ(german, (QStringList{"19:00", "", ""}));
  EXPECT_EQ(DayWave::hourLabelOf(ClockFormat{"de", false}, 6), "6");
  EXPECT_EQ(DayWave::hourLabelOf(ClockFormat{"de", false}, 23), "23");
  EXPECT_TRUE(DayWave::hourLabelOf(english, 18).contains("PM"));
  EXPECT_TRUE(DayWave::hourLabelOf(english, 0).startsWith("12"));
}

}  // namespace
