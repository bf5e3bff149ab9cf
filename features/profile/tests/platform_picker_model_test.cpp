#include "features/profile/screen/platform_picker_model.h"

#include "core/app/lens/track_lens_controller.h"
#include "core/data/sources/local/preference_store.h"
#include "core/l10n/app_localizations.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/profile/tests/loopback_api_fixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace lyrette;

namespace {

class PlatformPickerModelTest : public lyrette::testing::LoopbackApiFixture {
 protected:
  void SetUp() override {
    const QDateTime created = QDateTime::fromString("2025-03-01T10:00:00Z", Qt::ISODate);
    UserProfile ann{
        .id = "u1", .username = "ann", .name = "Ann", .createdAt = created, .updatedAt = created};
    ann.primaryPlatformId = QString("SPOTIFY");
    controller.setProfile(ann);
    store = run(PreferenceStore::open(dir.filePath("preferences.json")));
    lens = std::make_shared<TrackLensController>(store);
    model.setControllers(&controller, lens,
                         &AppLocalizations::lookup(QLocale(QStringLiteral("en"))));
  }
  QByteArray withPrimary(const QString& id) {
    UserProfile ann = *controller.profile();
    ann.primaryPlatformId = id;
    return QByteArray::fromStdString(ann.toJson().dump());
  }
  QTemporaryDir dir;
  std::shared_ptr<PreferenceStore> store;
  std::shared_ptr<TrackLensController> lens;
  ProfileStateController controller{api};
  PlatformPickerModel model;
};

TEST_F(PlatformPickerModelTest, TheSamePlatformWritesNothingAndAnotherIsSaved) {
  EXPECT_FALSE(drive(model.select("SPOTIFY")));
  EXPECT_TRUE(server.requests().isEmpty());
  answers["PATCH /api/users/v1"] = {200, withPrimary("DEEZER")};
  EXPECT_TRUE(drive(model.select("DEEZER")));
  EXPECT_EQ(bodiesOf("PATCH"), QList<QByteArray>{R"({"primaryPlatformId":"DEEZER"})"});
  EXPECT_EQ(model.selectedId(), "DEEZER");
}

TEST_F(PlatformPickerModelTest, TheTickMovesAtOnceASecondTapWaitsAndAFailureReturnsIt) {
  held.insert("PATCH /api/users/v1");
  QSignalSpy failed(&model, &PlatformPickerModel::failed);
  bool done = false;
  auto first = lyrette::testing::markingEnd(model.select("DEEZER"), done);
  EXPECT_EQ(model.selectedId(), "DEEZER");
  EXPECT_FALSE(run(model.select("TIDAL")));  // ignored while the first one saves
  heldExchange("PATCH /api/users/v1")->respond(500, problem(500, "INTERNAL"), json());
  ASSERT_TRUE(lyrette::testing::waitUntil([&] { return done; }));
  EXPECT_EQ(model.selectedId(), "SPOTIFY");
  ASSERT_EQ(failed.size(), 1);
  EXPECT_EQ(failed[0][0].toString(), "Couldn't change the service");
  EXPECT_EQ(bodiesOf("PATCH").size(), 1);
}

TEST_F(PlatformPickerModelTest, CoversFollowTheOverrideAndThePrimaryClearsIt) {
  model.setAxis(PlatformPickerModel::covers);
  EXPECT_EQ(model.selectedId(), "SPOTIFY");  // no override: the primary platform
  run(model.select("DEEZER"));
  EXPECT_EQ(lens->platform(), QString("DEEZER"));
  EXPECT_EQ(model.selectedId(), "DEEZER");
  run(model.select("SPOTIFY"));
  EXPECT_EQ(lens->platform(), std::nullopt);
  EXPECT_EQ(model.selectedId(), "SPOTIFY");
  EXPECT_TRUE(server.requests().isEmpty());  // nothing written on this axis
}

}  // namespace
