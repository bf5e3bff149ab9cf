#include "features/profile/screen/edit_profile_model.h"

#include "core/app/locale/app_vocabulary.h"
#include "core/l10n/app_localizations.h"
#include "features/profile/controllers/profile_state_controller.h"
#include "features/profile/screen/settings_kit.h"
#include "features/profile/tests/loopback_api_fixture.h"

using namespace lyrette;

namespace {

const AppLocalizations& en() {
  return AppLocalizations::lookup(QLocale(QStringLiteral("en")));
}

TEST(EditProfileTextsTest, IdentityRow) {
  struct Case {
    AuthIdentity identity;
    std::optional<QString> profileEmail;
    QString title, subtitle;
  };
  const QList<Case> cases{
      {{QString("ann@gmail.com"), SignInMethod::google},
       std::nullopt,
       "ann@gmail.com",
       "Google account"},
      {{std::nullopt, SignInMethod::apple},
       QString("ann@icloud.com"),
       "ann@icloud.com",
       "Apple ID"},
      {{std::nullopt, SignInMethod::email}, std::nullopt, "Email and password", ""},
  };
  for (const Case& c : cases) {
    const auto [title, subtitle] =
        EditProfileModel::identityTexts(c.identity, c.profileEmail, en());
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(subtitle, c.subtitle);
  }
}

TEST(EditProfileTextsTest, WhatModerationRemovedIsNamedWithItsRule) {
  const QDateTime at = QDateTime::fromString("2025-03-01T10:00:00Z", Qt::ISODate);
  const UserProfile plain{
      .id = "u1", .username = "ann", .name = "Ann", .createdAt = at, .updatedAt = at};
  struct Case {
    std::optional<UserProfile> profile;
    QString photo, name, username;
  };
  UserProfile photo = plain;
  photo.avatarRemoved = ModerationRule::spam;
  UserProfile all = plain;
  all.avatarRemoved = ModerationRule::infringement;
  all.nameRemoved = ModerationRule::harassment;
  all.usernameRemoved = ModerationRule::impersonation;
  const QList<Case> cases{
      {std::nullopt, "", "", ""},
      {plain, "", "", ""},
      {photo, "Photo removed: " + moderationRuleText(ModerationRule::spam, en()), "", ""},
      {all, "Photo removed: " + moderationRuleText(ModerationRule::infringement, en()),
       "Name removed: " + moderationRuleText(ModerationRule::harassment, en()),
       "Username removed: " + moderationRuleText(ModerationRule::impersonation, en())},
  };
  for (const Case& c : cases) {
    const auto texts = EditProfileModel::removedTexts(c.profile, en());
    EXPECT_EQ(texts.photo, c.photo);
    EXPECT_EQ(texts.name, c.name);
    EXPECT_EQ(texts.username, c.username);
  }
  EXPECT_FALSE(moderationRuleText(ModerationRule::spam, en()).isEmpty());
}

class EditProfileModelTest : public lyrette::testing::LoopbackApiFixture {
 protected:
  void SetUp() override {
    const QDateTime created = QDateTime::fromString("2025-03-01T10:00:00Z", Qt::ISODate);
    controller.setProfile(UserProfile{
        .id = "u1", .username = "ann", .name = "Ann", .createdAt = created, .updatedAt = created});
    model.setControllers(&controller, nullptr, &en());
    model.bindNameTile(&name);
    model.bindUsernameTile(&username);
    name.setValue("Ann");
    username.setValue("ann");
  }
  QByteArray answerWith(UserProfile::Changes changes) {
    return QByteArray::fromStdString(controller.profile()->copyWith(changes).toJson().dump());
  }
  ProfileStateController controller{api};
  EditProfileModel model;
  EditTileModel name;
  EditTileModel username;
};

TEST_F(EditProfileModelTest, RuleBreakingTextsShowTheRuleAndSendNothing) {
  struct Case {
    EditTileModel* tile;
    QString text, error;
  };
  const QList<Case> cases{
      {&name, "A", "2 to 32 characters"},
      {&username, "ann@home", "4-12 characters: letters a-z, numbers, dots and underscores"},
      {&username, "abc", "4-12 characters: letters a-z, numbers, dots and underscores"},
  };
  for (const Case& c : cases) {
    c.tile->open();
    c.tile->setText(c.text);
    drive(c.tile->submitTask());
    EXPECT_EQ(c.tile->error(), c.error) << c.text.toStdString();
    EXPECT_TRUE(c.tile->editing());
    c.tile->close();
  }
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(EditProfileModelTest, UsernameIsSavedTrimmedAndLowerCased) {
  answers["PATCH /api/users/v1"] = {200, answerWith({.username = QString("ann.b")})};
  username.open();
  username.setText("  Ann.B ");
  drive(username.submitTask());
  ASSERT_EQ(bodiesOf("PATCH").size(), 1);
  EXPECT_EQ(bodiesOf("PATCH")[0], R"({"username":"ann.b"})");
  EXPECT_FALSE(username.editing());
  EXPECT_EQ(controller.profile()->username, "ann.b");
}

TEST_F(EditProfileModelTest, ServerRefusalsBecomeTheFieldsError) {
  struct Case {
    int status;
    const char* code;
    QString error;
  };
  for (const Case& c : {Case{409, "USERNAME_TAKEN", "This username is already taken"},
                        Case{422, "CONTENT_REJECTED",
                             "This text doesn't meet our content rules. Try different wording."},
                        Case{500, "INTERNAL", "Couldn't save"}}) {
    answers["PATCH /api/users/v1"] = {c.status, problem(c.status, c.code)};
    username.open();
    username.setText("bob_1");
    drive(username.submitTask());
    EXPECT_EQ(username.error(), c.error) << c.code;
    EXPECT_TRUE(username.editing());
    EXPECT_EQ(controller.profile()->username, "ann");
    username.close();
  }
}

}  // namespace
