#include "features/shell/navigation/routes.h"

#include "core/l10n/app_localizations.h"
#include "features/shell/layout/shell_tab.h"

namespace lyrette {

template <>
struct EnumNames<Routes::Value> {
  static constexpr std::array<std::string_view, 15> names{"shell",
                                                          "auth",
                                                          "profileEditProfile",
                                                          "profileAppearance",
                                                          "profileLanguage",
                                                          "profilePlatformPicker",
                                                          "profileLibraryArchive",
                                                          "profileNotifications",
                                                          "profileBlocked",
                                                          "profileLicenses",
                                                          "profileLastfm",
                                                          "profileAbout",
                                                          "mailConversation",
                                                          "profileLicense",
                                                          "profileAvatarCrop"};
};

namespace {

using Title = QString (AppLocalizations::*)() const;

struct SettingsPage {
  Routes::Value route;
  const char* content;
  Title title;  // null: the title comes with the page
  bool alwaysShowBack;
  const char* titleKey;  // the same text by its catalogue key, for the view
};

constexpr std::array<SettingsPage, 11> kSettingsPages{{
    {Routes::profileEditProfile, "EditProfileContent", &AppLocalizations::profileAccountTitle,
     false, "profileAccountTitle"},
    {Routes::profileAppearance, "AppearanceContent", &AppLocalizations::profileAppearance, false,
     "profileAppearance"},
    {Routes::profileLanguage, "LanguageContent", &AppLocalizations::profileLanguage, false,
     "profileLanguage"},
    {Routes::profilePlatformPicker, "PlatformPickerContent",
     &AppLocalizations::profileDefaultMusicApp, false, "profileDefaultMusicApp"},
    {Routes::profileLibraryArchive, "LibraryArchiveContent",
     &AppLocalizations::profileLibraryArchive, false, "profileLibraryArchive"},
    {Routes::profileNotifications, "NotificationsContent", &AppLocalizations::profileNotifications,
     false, "profileNotifications"},
    {Routes::profileBlocked, "BlockedContent", &AppLocalizations::profileBlocked, false,
     "profileBlocked"},
    {Routes::profileLicenses, "LicensesContent", &AppLocalizations::profileLicenses, true,
     "profileLicenses"},
    {Routes::profileLastfm, "LastfmContent", &AppLocalizations::profileLastfm, false,
     "profileLastfm"},
    {Routes::profileAbout, "AboutContent", &AppLocalizations::profileSectionAbout, false,
     "profileSectionAbout"},
    {Routes::profileLicense, "LicenseTextContent", nullptr, true, ""},
}};

const SettingsPage* settingsPageOf(Routes::Value route) {
  for (const SettingsPage& page : kSettingsPages) {
    if (page.route == route) return &page;
  }
  return nullptr;
}

const QString kSettingsView = QStringLiteral("SettingsDetailPage");
const QString kLicenseArgument = QStringLiteral("license");
const QString kCorrespondentArgument = QStringLiteral("correspondent");

PageView viewOf(Routes::Value route, const std::optional<QVariantMap>& arguments) {
  const QVariantMap args = arguments.value_or(QVariantMap{});
  if (const SettingsPage* settings = settingsPageOf(route)) {
    QVariantMap properties{{QStringLiteral("content"), QString::fromLatin1(settings->content)},
                           {QStringLiteral("alwaysShowBack"), settings->alwaysShowBack},
                           {QStringLiteral("titleKey"), QString::fromLatin1(settings->titleKey)}};
    if (args.contains(kLicenseArgument))
      properties.insert(kLicenseArgument, args[kLicenseArgument]);
    return {kSettingsView, properties};
  }
  switch (route) {
    case Routes::shell: {
      const QVariant tab = args.value(QStringLiteral("tab"));
      const QVariant stack = args.value(QStringLiteral("stack"));
      const bool isTab = tab.metaType() == QMetaType::fromType<ShellTab>();
      const bool isStack = stack.metaType() == QMetaType::fromType<PageList>();
      return {QStringLiteral("ShellScreen"),
              {{QStringLiteral("tab"),
                QVariant::fromValue(isTab ? tab.value<ShellTab>() : ShellTab::library)},
               {QStringLiteral("stack"),
                QVariant::fromValue(isStack ? stack.value<PageList>() : PageList{})}}};
    }
    case Routes::auth:
      return {QStringLiteral("AuthScreen")};
    case Routes::mailConversation:
      return {QStringLiteral("ConversationScreen"), args};
    case Routes::profileAvatarCrop:
      return {QStringLiteral("AvatarCropPage"), args};
    default:
      return {};
  }
}

Page makePage(PageView view, PageKey key, const QString& name, std::optional<QVariantMap> arguments,
              bool retained, bool fullscreenDialog) {
  return std::make_shared<const AdaptivePage>(
      AdaptivePage{std::move(view), fullscreenDialog, std::move(key), name, std::move(arguments),
                   retained ? std::optional<QString>(name) : std::nullopt});
}

}  // namespace

QString Routes::nameOf(Value route) {
  return enumNameText(route);
}

QString Routes::textOf(Value route) {
  return QStringLiteral("Routes.") + nameOf(route);
}

Page Routes::page(Value route, std::optional<PageKey> key, std::optional<QVariantMap> arguments) {
  const QString name = nameOf(route);
  PageKey pageKey = key ? *key : arguments ? PageKey::unique() : PageKey::value(name);
  // The root pages are built afresh, and the crop page is a dialog that never moves.
  const bool retained = route != shell && route != auth && route != profileAvatarCrop;
  PageView view = viewOf(route, arguments);
  return makePage(std::move(view), std::move(pageKey), name, std::move(arguments), retained,
                  route == profileAvatarCrop);
}

Page Routes::spaceRoot(const QString& name, PageView view) {
  return makePage(std::move(view), PageKey::value(name), name, std::nullopt, true, false);
}

Page Routes::conversation(const Correspondent& correspondent,
                          const std::optional<ConversationReply>& reply) {
  QString key = QStringLiteral("conversation-") + correspondent.id;
  QVariantMap arguments{{kCorrespondentArgument, QVariant::fromValue(correspondent)}};
  if (reply) {
    key += QStringLiteral("-reply-") + reply->shareId;
    arguments.insert(QStringLiteral("reply"), QVariant::fromValue(*reply));
  }
  return page(mailConversation, PageKey::value(key), arguments);
}

Page Routes::license(const QString& packageName, const QVariant& group) {
  Page made = page(profileLicense, PageKey::value(QStringLiteral("license-") + packageName),
                   QVariantMap{{kLicenseArgument, group}});
  // The title is the package name, carried with the view.
  auto withTitle = std::make_shared<AdaptivePage>(*made);
  withTitle->view.properties.insert(QStringLiteral("title"), packageName);
  return withTitle;
}

Page Routes::avatarCrop(const QImage& image, QObject* request) {
  QVariantMap arguments{{QStringLiteral("image"), image}};
  if (request) arguments.insert(QStringLiteral("request"), QVariant::fromValue(request));
  return page(profileAvatarCrop, std::nullopt, arguments);
}

Page Routes::detailPlaceholder(const QString& name, PageView view) {
  const QString placeholder = name + QStringLiteral("-placeholder");
  return makePage(std::move(view), PageKey::value(placeholder), placeholder, std::nullopt, false,
                  false);
}

std::optional<Correspondent> Routes::correspondentOf(const Page& page) {
  if (!page || page->name != nameOf(mailConversation) || !page->arguments) return std::nullopt;
  const QVariant value = page->arguments->value(kCorrespondentArgument);
  if (value.metaType() != QMetaType::fromType<Correspondent>()) return std::nullopt;
  return value.value<Correspondent>();
}

std::optional<QString> Routes::settingsTitleOf(const Page& page, const AppLocalizations& catalog) {
  if (!page) return std::nullopt;
  const std::optional<Value> route = byToken<Value>(page->name);
  const SettingsPage* settings = route ? settingsPageOf(*route) : nullptr;
  if (!settings) return std::nullopt;
  if (!settings->title) return page->view.properties.value(QStringLiteral("title")).toString();
  return (catalog.*settings->title)();
}

}  // namespace lyrette
