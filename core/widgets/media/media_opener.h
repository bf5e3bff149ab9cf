#pragma once

#include "core/data/models/media.h"
#include "core/data/models/platform.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QQuickItem;

namespace lyrette {

class AppLocalizations;

// The system's URL launcher: true when it accepted the link. It may throw.
using UrlLauncher = std::function<bool(const QUrl& url)>;

// What opening media needs of the profile, which lives in a feature above the views: the
// primary platform (read without following the profile) and the question for one.
struct MediaProfileAccess {
  std::function<std::optional<QString>(const QQuickItem* context)> platformOf;
  // The platform picked and saved as primary, or none when the user dismissed the question.
  std::function<QCoro::Task<std::optional<Platform>>(QQuickItem* context)> askPrimaryPlatform;
};

// The decisions of opening a letter's music, without a window.
namespace MediaOpener {

// What a tap on an item does.
struct Plan {
  enum class Step { ask, open, choose };
  Step step = Step::ask;
  QString url;                       // open: the link on the target platform
  std::optional<QString> missingOn;  // choose: the platform that has no link

  bool operator==(const Plan&) const = default;
};
// The target is the profile's primary platform (never the track lens); none means ask.
Plan plan(const Media& media, const std::optional<QString>& target);

// Only web links and the streaming apps' own schemes are ever handed to the system.
bool isLaunchable(const QUrl& url);
// The launchable schemes besides http and https.
const QStringList& appSchemes();

// The platforms of the list on which the item has a link: the primary first, the others by
// ascending order.
QList<Platform> openablePlatforms(const Media& media, const QList<Platform>& platforms,
                                  const std::optional<QString>& primary);
// A tile's subtitle: the platform's own name for the item when it differs, and a track's
// duration, joined by " · "; none when the platform's link carries no name of its own.
std::optional<QString> versionLine(const Media& media, const QString& platformId);
// The note above the tiles when the user's platform has no link; none when missingOn is
// absent or not in the list.
std::optional<QString> missingNote(const Media& media, const QList<Platform>& platforms,
                                   const std::optional<QString>& missingOn,
                                   const AppLocalizations& texts);
// "album" or "track", the select value of the catalogue's texts.
QString kindName(MediaKind kind);

// Hands a link to the launcher. Anything but a launchable link, a refusal or a throw is a
// failure (false); refusals and throws are logged as "[TrackOpen] ..." without the query.
bool openLink(const QString& url, const UrlLauncher& launcher);

// The launcher the app uses (the desktop's), or one a test put in its place; returns the one
// before.
UrlLauncher setLauncher(UrlLauncher launcher);
const UrlLauncher& launcher();
// Opens a web page for a wait on it (an approval in the browser), telling whether a browser
// took it (BrowserLaunch::open). A launcher a test put in place answers as it is.
QCoro::Task<bool> openAwaited(QUrl url);
// The profile's side, filled by the profile feature when its scope is first built.
void setProfileAccess(MediaProfileAccess access);
const MediaProfileAccess& profileAccess();

}  // namespace MediaOpener

}  // namespace lyrette
