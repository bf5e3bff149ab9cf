#include "features/profile/screen/profile_root_model.h"

#include <gtest/gtest.h>

#include "core/l10n/app_localizations.h"

using namespace lyrette;

namespace {

const AppLocalizations& english() {
  return AppLocalizations::lookup(QLocale(QStringLiteral("en")));
}

UserProfile annWith(UserProfile::Changes changes = {}) {
  UserProfile ann{.id = "u1", .username = "ann", .name = "Ann"};
  return ann.copyWith(changes);
}

std::optional<ProfileRootModel::Door> doorOf(const QList<ProfileRootModel::Door>& doors,
                                             const QString& route) {
  for (const auto& door : doors)
    if (door.route == route) return door;
  return std::nullopt;
}

TEST(ProfileRootModelTest, DoorsInTheirGroupsWithTheirValues) {
  ProfileRootModel::Inputs inputs{.profile = annWith(),
                                  .push = PushStatus::on,
                                  .themeMode = ThemeMode::dark,
                                  .density = AppDensity::compact,
                                  .locale = AppLocale::de};
  const auto doors = ProfileRootModel::doorsOf(inputs, english(), false, {});
  QStringList routes;
  for (const auto& door : doors) routes << QString::number(door.group) + ":" + door.route;
  EXPECT_EQ(routes,
            (QStringList{"2:profilePlatformPicker", "2:profileLastfm", "2:profileLibraryArchive",
                         "3:profileNotifications", "3:profileBlocked", "4:profileAppearance",
                         "4:profileLanguage", "5:profileAbout"}));
  EXPECT_EQ(doorOf(doors, "profilePlatformPicker")->value, QString("Not selected"));
  EXPECT_EQ(doorOf(doors, "profileLibraryArchive")->value, QString("Manually"));
  EXPECT_EQ(doorOf(doors, "profileNotifications")->value, QString("On"));
  EXPECT_EQ(doorOf(doors, "profileAppearance")->value, QString("Dark, compact"));
  EXPECT_EQ(doorOf(doors, "profileLanguage")->value, QString("Deutsch"));
  EXPECT_FALSE(doorOf(doors, "profileBlocked")->value);
  EXPECT_FALSE(doorOf(doors, "profileAbout")->value);
  EXPECT_EQ(doorOf(doors, "profileAbout")->label, QString("About"));
}

TEST(ProfileRootModelTest, ValueTexts) {
  struct Case {
    std::optional<QString> platform;
    std::optional<int> hours;
    PushStatus push;
    std::optional<QString> music, archive, notifications;
  };
  const QList<Case> cases{
      {QString("SPOTIFY"), 24, PushStatus::off, QString("Spotify"), QString("After a day"),
       QString("Off")},
      // An id the catalogue lacks shows nothing rather than "Not selected".
      {QString("TIDAL"), 168, PushStatus::blocked, std::nullopt, QString("After a week"),
       QString("Off in device settings")},
      // Stored hours that match no choice show no value; push unavailable hides the door.
      {std::nullopt, 48, PushStatus::unavailable, QString("Not selected"), std::nullopt,
       std::nullopt},
      {std::nullopt, 720, PushStatus::on, QString("Not selected"), QString("After a month"),
       QString("On")},
  };
  for (const Case& c : cases) {
    ProfileRootModel::Inputs inputs{
        .profile =
            annWith({.primaryPlatformId = c.platform, .libraryAutoArchiveAfterHours = c.hours}),
        .push = c.push,
        .catalog = {{"SPOTIFY", Platform{.id = "SPOTIFY", .name = "Spotify"}}}};
    const auto doors = ProfileRootModel::doorsOf(inputs, english(), false, {});
    EXPECT_EQ(doorOf(doors, "profilePlatformPicker")->value, c.music);
    EXPECT_EQ(doorOf(doors, "profileLibraryArchive")->value, c.archive);
    const auto notifications = doorOf(doors, "profileNotifications");
    EXPECT_EQ(notifications ? notifications->value : std::nullopt, c.notifications);
  }
}

TEST(ProfileRootModelTest, SelectionOnlyInMasterDetail) {
  ProfileRootModel::Inputs inputs{.profile = annWith(), .push = PushStatus::on};
  for (const auto& door : ProfileRootModel::doorsOf(inputs, english(), false, "profileAppearance"))
    EXPECT_FALSE(door.selected) << door.route.toStdString();
  QStringList selected;
  for (const auto& door : ProfileRootModel::doorsOf(inputs, english(), true, "profileAppearance"))
    if (door.selected) selected << door.route;
  EXPECT_EQ(selected, QStringList{"profileAppearance"});

  ProfileRootModel model;
  model.setTexts(&english());
  model.setInputs(inputs);
  model.setOpenedName("profileEditProfile");
  EXPECT_FALSE(model.identitySelected());
  model.setMasterDetail(true);
  EXPECT_TRUE(model.identitySelected());
}

TEST(ProfileRootModelTest, IdentityRow) {
  ProfileRootModel model;
  model.setTexts(&english());
  EXPECT_EQ(model.identityLabel(), "Your name");
  EXPECT_EQ(model.identitySubtitle(), "");
  model.setInputs({.profile = annWith({.avatarUrl = std::optional<QString>(QString())})});
  EXPECT_EQ(model.identityLabel(), "Ann");
  EXPECT_EQ(model.identitySubtitle(), "@ann");
  EXPECT_EQ(model.avatarUrl(), "");  // an empty address counts as no avatar
  model.setInputs({.profile = annWith({.nameRemoved = ModerationRule::harassment})});
  EXPECT_TRUE(model.identityTouched());
  EXPECT_EQ(model.identitySubtitle(), "We removed part of your profile");
  model.setInputs({.profile = annWith({.username = QString()})});
  EXPECT_EQ(model.identitySubtitle(), "");
}

TEST(ProfileRootModelTest, SystemLanguageAndSystemTheme) {
  EXPECT_EQ(ProfileRootModel::languageValue(AppLocale::system, english()), "System");
  EXPECT_EQ(ProfileRootModel::languageValue(AppLocale::srLatn, english()), "Srpski (latinica)");
  EXPECT_EQ(
      ProfileRootModel::appearanceValue(ThemeMode::system, AppDensity::comfortable, english()),
      "System, comfortable");
}

}  // namespace
