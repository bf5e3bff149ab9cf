#include "features/profile/controllers/profile_locale_sync.h"
#include "core/app/locale/locale_controller.h"
#include "core/data/models/profile_records.h"
#include "core/data/sources/local/preference_store.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/profile/tests/loopback_api_fixture.h"

#include <QCoroFuture>
#include <QPromise>
#include <QTemporaryDir>

using namespace lyrette;
using lyrette::testing::run;
using lyrette::testing::waitUntil;

namespace {

UserProfile userProfileOf(const QString& id, bool withPreferences = false) {
  UserProfile profile{.id = id, .username = "ann", .name = "Ann"};
  if (withPreferences) profile.notifications = NotificationPreferences{};
  return profile;
}

// The sync over the real profile controller and REST client; the server takes every profile
// write without a body, so each write applies its request locally.
class ProfileLocaleSyncTest : public lyrette::testing::LoopbackApiFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
    locale = std::make_unique<LocaleController>(preferences);
    locale->setPlatformLocales([] { return QList<QLocale>{QLocale("de_DE")}; });
    answers["PATCH /api/users/v1"] = {204, {}};
  }

  // The next zone the device reports; the sync waits for it until release().
  ProfileLocaleSync::TimeZoneSource heldZone() {
    return [this]() -> QCoro::Task<std::optional<QString>> {
      auto promise = std::make_shared<QPromise<std::optional<QString>>>();
      promise->start();
      zoneWaiters << promise;
      QFuture<std::optional<QString>> future = promise->future();
      co_return co_await future;
    };
  }
  void release(const std::optional<QString>& zone) {
    for (const auto& waiter : std::exchange(zoneWaiters, {})) {
      waiter->addResult(zone);
      waiter->finish();
    }
  }

  // The profile writes sent once posted work has run and no write is in flight.
  QList<QByteArray> writesSettled() {
    for (int round = 0; round < 5; ++round) {
      QCoreApplication::processEvents();
      waitUntil([&] { return !profiles.runningHandler() && server.pending().isEmpty(); });
    }
    return bodiesOf("PATCH");
  }

  QTemporaryDir dir;
  std::shared_ptr<PreferenceStore> preferences;
  std::unique_ptr<LocaleController> locale;
  ProfileStateController profiles{api};
  QList<std::shared_ptr<QPromise<std::optional<QString>>>> zoneWaiters;
};

TEST_F(ProfileLocaleSyncTest, LanguageIsWrittenOncePerProfileAndTag) {
  ProfileLocaleSync sync(profiles, *locale, heldZone());
  profiles.setProfile(userProfileOf("u1"));
  ASSERT_TRUE(waitUntil([&] { return profiles.profile()->locale == QString("de"); }));
  EXPECT_EQ(writesSettled(), (QList<QByteArray>{R"({"locale":"de"})"}));

  run(locale->setLocale(AppLocale::srLatn));
  ASSERT_TRUE(waitUntil([&] { return profiles.profile()->locale == QString("sr-Latn"); }));
  EXPECT_EQ(writesSettled().size(), 2);

  // A failed write is not repeated for the same profile and tag...
  answers["PATCH /api/users/v1"] = {403, problem(403, "FORBIDDEN")};
  run(locale->setLocale(AppLocale::ptBr));
  EXPECT_TRUE(waitUntil([&] { return bodiesOf("PATCH").size() == 3; }));
  profiles.setProfile(userProfileOf("u1"));  // same id: still remembered
  EXPECT_EQ(writesSettled().size(), 3);

  // ...but signing out and in again with the same account sends it again.
  answers["PATCH /api/users/v1"] = {204, {}};
  profiles.clearProfile();
  profiles.setProfile(userProfileOf("u1"));
  ASSERT_TRUE(waitUntil([&] { return profiles.profile()->locale == QString("pt-BR"); }));
  EXPECT_EQ(bodiesOf("PATCH").last(), R"({"locale":"pt-BR"})");
  EXPECT_TRUE(zoneWaiters.isEmpty());  // push off: the zone is never even asked for
}

TEST_F(ProfileLocaleSyncTest, ZoneNeedsPreferencesAndPushAndIsWrittenOnce) {
  UserProfile synced = userProfileOf("u1", true);
  synced.locale = QString("de");
  ProfileLocaleSync sync(profiles, *locale, heldZone());

  // No push, or no preferences: no zone write whatever the zone is.
  profiles.setProfile(synced);
  sync.resume();
  EXPECT_TRUE(zoneWaiters.isEmpty());
  UserProfile bare = userProfileOf("u1");
  bare.locale = QString("de");
  profiles.setProfile(bare);
  sync.setPushOn(true);
  EXPECT_TRUE(zoneWaiters.isEmpty());

  profiles.setProfile(synced);
  ASSERT_FALSE(zoneWaiters.isEmpty());
  release(QString("Europe/Berlin"));
  ASSERT_TRUE(waitUntil([&] { return profiles.profile()->timeZone == QString("Europe/Berlin"); }));
  EXPECT_EQ(bodiesOf("PATCH"), (QList<QByteArray>{R"({"timeZone":"Europe/Berlin"})"}));

  // Later resumes write nothing while the two agree.
  sync.resume();
  release(QString("Europe/Berlin"));
  EXPECT_EQ(writesSettled().size(), 1);
}

TEST_F(ProfileLocaleSyncTest, AProfileReplacedWhileTheZoneIsAskedIsNotWritten) {
  UserProfile first = userProfileOf("u1", true);
  first.locale = QString("de");
  UserProfile second = userProfileOf("u2", true);
  second.locale = QString("de");
  second.timeZone = QString("Europe/Paris");
  ProfileLocaleSync sync(profiles, *locale, heldZone());
  sync.setPushOn(true);
  profiles.setProfile(first);
  ASSERT_EQ(zoneWaiters.size(), 1);
  profiles.setProfile(second);
  // Both the run for u1 and the run for u2 get the same zone: only u2's may write, and u2
  // already has it.
  release(QString("Europe/Paris"));
  EXPECT_TRUE(writesSettled().isEmpty());
}

}  // namespace
