#include "features/shell/navigation/routes.h"
#include "features/shell/layout/shell_tab.h"

#include "core/l10n/app_localizations.h"

#include "features/shell/tests/page_fixtures.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;
using namespace lyrette::testing;

namespace {

const AppLocalizations& catalog(const char* locale) {
  return AppLocalizations::lookup(QLocale(QString::fromLatin1(locale)));
}

ShellTab tabOf(const Page& shell) {
  return shell->view.properties.value("tab").value<ShellTab>();
}
PageList stackOf(const Page& shell) {
  return shell->view.properties.value("stack").value<PageList>();
}

TEST(RoutesTest, ShellPageTakesOnlyTypedArguments) {
  const Page plain = Routes::page(Routes::shell);
  EXPECT_EQ(plain->key, PageKey::value("shell"));
  EXPECT_EQ(plain->view.component, "ShellScreen");
  EXPECT_EQ(tabOf(plain), ShellTab::library);
  EXPECT_TRUE(stackOf(plain).isEmpty());
  EXPECT_FALSE(plain->retainedAs);

  const PageList stack{Routes::conversation(person("u1"))};
  const Page typed = Routes::page(Routes::shell, std::nullopt,
                                  QVariantMap{{"tab", QVariant::fromValue(ShellTab::mail)},
                                              {"stack", QVariant::fromValue(stack)}});
  EXPECT_EQ(tabOf(typed), ShellTab::mail);
  EXPECT_EQ(stackOf(typed), stack);

  const Page untyped =
      Routes::page(Routes::shell, std::nullopt,
                   QVariantMap{{"tab", QStringLiteral("mail")}, {"stack", QStringList{"x"}}});
  EXPECT_EQ(tabOf(untyped), ShellTab::library);
  EXPECT_TRUE(stackOf(untyped).isEmpty());
}

TEST(RoutesTest, KeyRules) {
  // No arguments: the route's name, so two calls are the same entry.
  EXPECT_TRUE(
      sameEntry(Routes::page(Routes::profileAppearance), Routes::page(Routes::profileAppearance)));
  EXPECT_EQ(Routes::page(Routes::profileAppearance)->key, PageKey::value("profileAppearance"));
  // Arguments without a key: every call is its own entry.
  const QVariantMap arguments{{"x", 1}};
  EXPECT_FALSE(sameEntry(Routes::page(Routes::profileAbout, std::nullopt, arguments),
                         Routes::page(Routes::profileAbout, std::nullopt, arguments)));
  EXPECT_FALSE(sameEntry(Routes::avatarCrop(QImage()), Routes::avatarCrop(QImage())));
  // A given key wins.
  EXPECT_EQ(Routes::page(Routes::profileAbout, PageKey::value("k"), arguments)->key,
            PageKey::value("k"));

  EXPECT_EQ(Routes::license("qtbase", QVariant())->key, PageKey::value("license-qtbase"));
  const Page placeholder = Routes::detailPlaceholder("mail", PageView{"DetailPlaceholder"});
  EXPECT_EQ(placeholder->key, PageKey::value("mail-placeholder"));
  EXPECT_EQ(placeholder->name, "mail-placeholder");
  EXPECT_EQ(Routes::spaceRoot("mail", PageView{"MailScreen"})->key, PageKey::value("mail"));
  EXPECT_EQ(Routes::textOf(Routes::profileAvatarCrop), "Routes.profileAvatarCrop");
}

TEST(RoutesTest, ConversationKeysFollowThePersonAndTheReply) {
  const Page first = Routes::conversation(person("u1"));
  EXPECT_EQ(first->key, PageKey::value("conversation-u1"));
  EXPECT_TRUE(sameEntry(first, Routes::conversation(person("u1"))));
  EXPECT_FALSE(sameEntry(first, Routes::conversation(person("u2"))));

  const Page reply = Routes::conversation(person("u1"), ConversationReply{"Song", "s9"});
  EXPECT_EQ(reply->key, PageKey::value("conversation-u1-reply-s9"));
  EXPECT_FALSE(sameEntry(first, reply));
  EXPECT_FALSE(sameEntry(reply, Routes::conversation(person("u1"), ConversationReply{{}, "s8"})));
  EXPECT_EQ(reply->arguments->value("reply").value<ConversationReply>().mediaName, "Song");
  EXPECT_FALSE(first->arguments->contains("reply"));
}

TEST(RoutesTest, CorrespondentOfReadsOnlyConversationPages) {
  EXPECT_EQ(Routes::correspondentOf(Routes::conversation(person("u1")))->id, "u1");

  const QVariantMap withPerson{{"correspondent", QVariant::fromValue(person("u1"))}};
  const QVariantMap wrongType{{"correspondent", QStringLiteral("u1")}};
  const Page cases[] = {
      Routes::page(Routes::mailConversation, PageKey::value("k"), QVariantMap{}),
      Routes::page(Routes::mailConversation, PageKey::value("k"), wrongType),
      Routes::page(Routes::profileAbout, std::nullopt, withPerson),
      Routes::page(Routes::mailConversation),
      Page(),
  };
  for (const Page& page : cases) EXPECT_FALSE(Routes::correspondentOf(page));
}

TEST(RoutesTest, OnlyTheAvatarCropIsADialogAndUnretained) {
  for (int value = Routes::shell; value <= Routes::profileAvatarCrop; ++value) {
    const auto route = static_cast<Routes::Value>(value);
    const Page page = Routes::page(route, std::nullopt, QVariantMap{});
    const bool root = route == Routes::shell || route == Routes::auth;
    EXPECT_EQ(page->fullscreenDialog, route == Routes::profileAvatarCrop) << value;
    EXPECT_EQ(page->retainedAs.has_value(), !root && route != Routes::profileAvatarCrop) << value;
    EXPECT_EQ(page->retainedAs.value_or(Routes::nameOf(route)), Routes::nameOf(route));
    EXPECT_EQ(page->name, Routes::nameOf(route));
  }
  EXPECT_EQ(Routes::spaceRoot("mail", PageView{"MailScreen"})->retainedAs, "mail");
  EXPECT_FALSE(Routes::detailPlaceholder("mail", PageView{"DetailPlaceholder"})->retainedAs);
}

TEST(RoutesTest, SettingsTitlesComeFromTheCatalogue) {
  struct Case {
    Routes::Value route;
    QString title;
    bool alwaysShowBack;
  };
  const Case cases[] = {
      {Routes::profileEditProfile, "Account", false},
      {Routes::profileAppearance, "Appearance", false},
      {Routes::profileLanguage, "Language", false},
      {Routes::profilePlatformPicker, "Music service", false},
      {Routes::profileLibraryArchive, "Archiving", false},
      {Routes::profileNotifications, "Notifications", false},
      {Routes::profileBlocked, "Blocked people", false},
      {Routes::profileLicenses, "Open source licenses", true},
      {Routes::profileLastfm, "Last.fm", false},
      {Routes::profileAbout, "About", false},
  };
  for (const Case& c : cases) {
    const Page page = Routes::page(c.route);
    EXPECT_EQ(page->view.component, "SettingsDetailPage");
    EXPECT_EQ(Routes::settingsTitleOf(page, catalog("en")), c.title);
    EXPECT_EQ(page->view.properties.value("alwaysShowBack").toBool(), c.alwaysShowBack);
  }
  EXPECT_EQ(Routes::settingsTitleOf(Routes::page(Routes::profileAppearance), catalog("de")),
            catalog("de").profileAppearance());
  EXPECT_EQ(Routes::settingsTitleOf(Routes::page(Routes::profileLastfm), catalog("uk")), "Last.fm");

  const Page license = Routes::license("qtbase", QVariant(42));
  EXPECT_EQ(Routes::settingsTitleOf(license, catalog("en")), "qtbase");
  EXPECT_TRUE(license->view.properties.value("alwaysShowBack").toBool());
  EXPECT_EQ(license->arguments->value("license"), QVariant(42));

  EXPECT_FALSE(Routes::settingsTitleOf(Routes::conversation(person("u1")), catalog("en")));
  EXPECT_FALSE(Routes::settingsTitleOf(Routes::page(Routes::shell), catalog("en")));
}

}  // namespace
