#pragma once

#include <QImage>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>
#include <string_view>

#include "core/data/models/correspondent.h"
#include "core/utils/enum_tokens.h"
#include "features/shell/navigation/adaptive_page.h"

namespace lyrette {

class AppLocalizations;

// The letter a conversation opens replying to.
struct ConversationReply {
  std::optional<QString> mediaName{};
  QString shareId;
  bool operator==(const ConversationReply&) const = default;
};

// The application's named routes and the factories that turn a route and its arguments into a
// page. The factory decides each page's key (which makes two pages the same entry) and which
// views keep their state when their page moves between navigators.
class Routes {
 public:
  enum Value {
    shell,
    auth,
    profileEditProfile,
    profileAppearance,
    profileLanguage,
    profilePlatformPicker,
    profileLibraryArchive,
    profileNotifications,
    profileBlocked,
    profileLicenses,
    profileLastfm,
    profileAbout,
    mailConversation,
    profileLicense,
    profileAvatarCrop,
  };

  // The page name: the value's name.
  static QString nameOf(Value route);
  // "Routes.shell"
  static QString textOf(Value route);

  // The page of a route. Key: the given one; else the route's name when there are no
  // arguments; else a unique key, so two pages with arguments are two entries.
  static Page page(Value route, std::optional<PageKey> key = std::nullopt,
                   std::optional<QVariantMap> arguments = std::nullopt);

  static Page spaceRoot(const QString& name, PageView view);
  // Keyed by the person (and the letter replied to), so opening the same person twice without
  // a reply is the same entry.
  static Page conversation(const Correspondent& correspondent,
                           const std::optional<ConversationReply>& reply = std::nullopt);
  // The text page of one licence group, given as its package name and the group value.
  static Page license(const QString& packageName, const QVariant& group);
  // The crop page of a picture; `request` (when given) takes its answer.
  static Page avatarCrop(const QImage& image, QObject* request = nullptr);
  // Named and keyed "<name>-placeholder"; its view is not retained.
  static Page detailPlaceholder(const QString& name, PageView view);

  // The correspondent of a conversation page, or none.
  static std::optional<Correspondent> correspondentOf(const Page& page);

  // The title a settings page shows, in the catalogue's language; none for other pages.
  static std::optional<QString> settingsTitleOf(const Page& page, const AppLocalizations& catalog);
};

}  // namespace lyrette
