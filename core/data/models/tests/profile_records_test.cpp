#include <gtest/gtest.h>

#include "core/data/models/profile_records.h"
#include "core/data/models/profile_rules.h"
#include "core/data/models/tests/json_test_support.h"

namespace lyrette {
namespace {

using testing::parse;
using testing::readError;

TEST(ProfileRecords, UsernameRules) {
  EXPECT_EQ(ProfileRules::normalizeUsername("  Alice.B \n"), QString("alice.b"));
  EXPECT_EQ(ProfileRules::checkUsername(ProfileRules::normalizeUsername("  Alice.B ")),
            std::nullopt);
  struct Case {
    const char* username;
    std::optional<ProfileFieldIssue> issue;
  };
  for (const Case& c :
       {Case{"abc", ProfileFieldIssue::tooShort}, Case{"abcd", std::nullopt},
        Case{"abcdefghijkl", std::nullopt}, Case{"abcdefghijklm", ProfileFieldIssue::tooLong},
        Case{"a_b.c9", std::nullopt}, Case{"ab-cd", ProfileFieldIssue::characters},
        Case{"Abcd", ProfileFieldIssue::characters}, Case{"ab cd", ProfileFieldIssue::characters},
        Case{"ab@cd", ProfileFieldIssue::characters}, Case{"jürgen", ProfileFieldIssue::characters},
        Case{"abcd\n", ProfileFieldIssue::characters},
        Case{"\nabcd", ProfileFieldIssue::characters}}) {
    SCOPED_TRACE(c.username);
    EXPECT_EQ(ProfileRules::checkUsername(QString::fromUtf8(c.username)), c.issue);
  }
}

TEST(ProfileRecords, NameRulesCountClustersAndCodePoints) {
  const QString flag = QString::fromUtf8("\U0001F1FA\U0001F1E6");  // two code points, one cluster
  const QString family = QString::fromUtf8(
      "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");  // 7 code points
  struct Case {
    const char* name;
    QString text;
    std::optional<ProfileFieldIssue> issue;
  };
  for (const Case& c : {Case{"one letter", "a", ProfileFieldIssue::tooShort},
                        Case{"one flag", flag, ProfileFieldIssue::tooShort},
                        Case{"two emoji", QString::fromUtf8("\U0001F600\U0001F601"), std::nullopt},
                        Case{"32 letters", QString(32, 'a'), std::nullopt},
                        Case{"33 letters", QString(33, 'a'), ProfileFieldIssue::tooLong},
                        Case{"30 flags", flag.repeated(30), std::nullopt},
                        Case{"10 families", family.repeated(10), ProfileFieldIssue::tooLong}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProfileRules::checkName(c.text), c.issue);
  }
}

TEST(ProfileRecords, UpdateRequestWritesOnlyGivenFieldsAndExplicitNulls) {
  EXPECT_EQ(UpdateProfileRequest{}.toJson(), Json::object());
  EXPECT_EQ((UpdateProfileRequest{.avatarUrl = std::nullopt,
                                  .libraryAutoArchiveAfterHours = std::nullopt})
                .toJson()
                .dump(),
            R"({"avatarUrl":null,"libraryAutoArchiveAfterHours":null})");
  NotificationPreferencesPatch digest;
  digest.digestHour = 7;
  const UpdateProfileRequest full{QString("ann"),
                                  QString("Ann"),
                                  std::optional<QString>("https://a/p.jpg"),
                                  QString("spotify"),
                                  std::optional<int>(24),
                                  QString("pt-BR"),
                                  QString("Europe/Lisbon"),
                                  digest};
  EXPECT_EQ(
      full.toJson().dump(),
      R"({"username":"ann","name":"Ann","avatarUrl":"https://a/p.jpg","primaryPlatformId":"spotify",)"
      R"("libraryAutoArchiveAfterHours":24,"locale":"pt-BR","timeZone":"Europe/Lisbon",)"
      R"("notifications":{"digestHour":7}})");
}

TEST(ProfileRecords, UpdateRequestAppliesAsTheServerWould) {
  const QDateTime created = QDateTime::fromString("2025-03-01T10:00:00Z", Qt::ISODate);
  const UserProfile profile{.id = "u1",
                            .email = QString("ann@example.org"),
                            .username = "ann",
                            .name = "Ann",
                            .avatarUrl = QString("https://a/old.jpg"),
                            .avatarRemoved = ModerationRule::harassment,
                            .nameRemoved = ModerationRule::impersonation,
                            .libraryAutoArchiveAfterHours = 48,
                            .notifications = NotificationPreferences{},
                            .createdAt = created,
                            .updatedAt = created};

  // Removing the photo: no address and no moderation mark; everything else kept.
  const UserProfile bare = UpdateProfileRequest{.avatarUrl = std::nullopt}.applyTo(profile);
  EXPECT_EQ(bare.avatarUrl, std::nullopt);
  EXPECT_EQ(bare.avatarRemoved, std::nullopt);
  EXPECT_EQ(bare.nameRemoved, ModerationRule::impersonation);
  EXPECT_EQ(bare.libraryAutoArchiveAfterHours, 48);

  NotificationPreferencesPatch digest;
  digest.digestHour = 7;
  const UserProfile renamed = UpdateProfileRequest{.name = QString("Annie"),
                                                   .libraryAutoArchiveAfterHours = std::nullopt,
                                                   .locale = QString("de"),
                                                   .notifications = digest}
                                  .applyTo(profile);
  EXPECT_EQ(renamed.name, "Annie");
  EXPECT_EQ(renamed.nameRemoved, std::nullopt);
  EXPECT_EQ(renamed.avatarRemoved, ModerationRule::harassment);
  EXPECT_EQ(renamed.libraryAutoArchiveAfterHours, std::nullopt);
  EXPECT_EQ(renamed.locale, QString("de"));
  ASSERT_TRUE(renamed.notifications);
  EXPECT_EQ(renamed.notifications->digestHour, 7);
  EXPECT_EQ(renamed.id, profile.id);
  EXPECT_EQ(renamed.email, profile.email);
  EXPECT_EQ(renamed.createdAt, created);
  EXPECT_EQ(renamed.updatedAt, created);

  // A patch of preferences the profile does not have changes nothing.
  UserProfile withoutPreferences = profile;
  withoutPreferences.notifications = std::nullopt;
  EXPECT_EQ(UpdateProfileRequest{.notifications = digest}.applyTo(withoutPreferences),
            withoutPreferences);
  EXPECT_EQ(UpdateProfileRequest{}.applyTo(profile), profile);
}

TEST(ProfileRecords, AvatarUploadUrlNeedsBothTexts) {
  EXPECT_EQ(AvatarUploadUrl::fromJson(
                parse(R"({"uploadUrl": "https://u", "expiresIn": 300, "objectUrl": "https://o"})")),
            (AvatarUploadUrl{"https://u", "https://o"}));
  EXPECT_EQ(
      readError([] { AvatarUploadUrl::fromJson(parse(R"({"uploadUrl": "https://u"})")); }).field(),
      "objectUrl");
  EXPECT_EQ(readError([] {
              AvatarUploadUrl::fromJson(parse(R"({"uploadUrl": 1, "objectUrl": "o"})"));
            }).field(),
            "uploadUrl");
}

}  // namespace
}  // namespace lyrette
