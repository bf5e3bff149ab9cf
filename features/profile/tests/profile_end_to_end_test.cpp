#include "core/data/models/profile_records.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/remote/api_error.h"
#include "core/di/tests/mock_api_fixture.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/profile/data/avatar_spec.h"

#include <QImage>

using namespace lyrette;
using lyrette::testing::run;

namespace {

// The profile controller through the real chain into the mock backend ("lived" world).
class ProfileEndToEndTest : public lyrette::testing::MockApiFixture {
 protected:
  void SetUp() override {
    MockApiFixture::SetUp();
    assembleSignedIn(MockScenario::lived);
    profiles = std::make_unique<ProfileStateController>(api);
    profiles->setProfile(world().me());
  }

  std::unique_ptr<ProfileStateController> profiles;
};

TEST_F(ProfileEndToEndTest, ANewPhotoIsRenderedUploadedAndBecomesTheAvatar) {
  QImage photo(600, 400, QImage::Format_RGB32);
  photo.fill(Qt::darkMagenta);
  const QByteArray jpeg = run(AvatarSpec::render(photo, QRectF(100, 0, 400, 400)));
  drive(profiles->writeAvatar(jpeg));
  const auto uploaded = world().me().avatarUrl;
  ASSERT_TRUE(uploaded);
  EXPECT_EQ(profiles->profile()->avatarUrl, uploaded);

  // The server answers without a body, so the profile shows the request applied: no photo.
  drive(profiles->removeAvatar());
  EXPECT_NE(world().me().avatarUrl, uploaded);
  EXPECT_EQ(profiles->profile()->avatarUrl, std::nullopt);
}

TEST_F(ProfileEndToEndTest, TheMockBackendJudgesNamesByTheSharedRules) {
  drive(profiles->writeProfile(UpdateProfileRequest{.name = QString("Robin")}));
  EXPECT_EQ(world().me().name, "Robin");
  EXPECT_EQ(profiles->profile()->name, "Robin");

  // One grapheme cluster (a flag of two code points) is too short for the server as well.
  EXPECT_THROW(drive(profiles->writeProfile(
                   UpdateProfileRequest{.name = QString::fromUtf8("\U0001F1FA\U0001F1E6")})),
               ApiError);
  EXPECT_EQ(profiles->profile()->name, "Robin");
}

}  // namespace
