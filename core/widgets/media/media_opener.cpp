#include "media_opener.h"

#include "core/app/config/browser_launch.h"
#include "core/app/date_format.h"
#include "core/data/sources/remote/redacted_url.h"
#include "core/l10n/app_localizations.h"
#include "core/utils/logging/logger.h"

#include <QDesktopServices>
#include <QPointer>

#include <algorithm>
#include <exception>

namespace lyrette::MediaOpener {

namespace {

bool desktopOpen(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}

UrlLauncher& currentLauncher() {
  static UrlLauncher launcher = &desktopOpen;
  return launcher;
}

MediaProfileAccess& currentAccess() {
  static MediaProfileAccess access;
  return access;
}

}  // namespace

Plan plan(const Media& media, const std::optional<QString>& target) {
  if (!target) return {Plan::Step::ask, {}, std::nullopt};
  if (auto link = media.core().linkFor(*target)) return {Plan::Step::open, *link, std::nullopt};
  return {Plan::Step::choose, {}, target};
}

const QStringList& appSchemes() {
  // The desktop apps of the streaming platforms register these; nothing else is launched.
  static const QStringList schemes{QStringLiteral("spotify"),     QStringLiteral("deezer"),
                                   QStringLiteral("tidal"),       QStringLiteral("soundcloud"),
                                   QStringLiteral("yandexmusic"), QStringLiteral("music")};
  return schemes;
}

bool isLaunchable(const QUrl& url) {
  if (!url.isValid() || url.isRelative()) return false;
  const QString scheme = url.scheme();  // QUrl keeps schemes in lower case
  if (scheme == u"https" || scheme == u"http") return !url.host().isEmpty();
  return appSchemes().contains(scheme);
}

QList<Platform> openablePlatforms(const Media& media, const QList<Platform>& platforms,
                                  const std::optional<QString>& primary) {
  QList<Platform> openable;
  for (const Platform& platform : platforms) {
    if (media.core().linkOn(platform.id)) openable << platform;
  }
  std::stable_sort(openable.begin(), openable.end(), [&](const Platform& a, const Platform& b) {
    const bool aFirst = primary && a.id == *primary;
    const bool bFirst = primary && b.id == *primary;
    if (aFirst != bFirst) return aFirst;
    return a.order < b.order;
  });
  return openable;
}

std::optional<QString> versionLine(const Media& media, const QString& platformId) {
  const std::optional<MediaLink> lens = media.core().lensOn(platformId);
  if (!lens) return std::nullopt;
  QStringList parts;
  if (lens->name && lens->name != media.core().name) parts << *lens->name;
  if (media.kind() == MediaKind::track && lens->durationSeconds) {
    parts << DateFormatter::formatDurationSeconds(*lens->durationSeconds);
  }
  if (parts.isEmpty()) return std::nullopt;
  return parts.join(QStringLiteral(" · "));
}

QString kindName(MediaKind kind) {
  return kind == MediaKind::album ? QStringLiteral("album") : QStringLiteral("track");
}

std::optional<QString> missingNote(const Media& media, const QList<Platform>& platforms,
                                   const std::optional<QString>& missingOn,
                                   const AppLocalizations& texts) {
  if (!missingOn) return std::nullopt;
  const auto platform = std::find_if(platforms.begin(), platforms.end(),
                                     [&](const Platform& p) { return p.id == *missingOn; });
  if (platform == platforms.end()) return std::nullopt;
  if (media.core().status == MediaStatus::pending) {
    return texts.cardOpenInSearching(platform->name);
  }
  return texts.cardOpenInMissing(kindName(media.kind()), platform->name);
}

bool openLink(const QString& text, const UrlLauncher& launch) {
  const QUrl url(text, QUrl::TolerantMode);
  if (!isLaunchable(url)) {
    logWarning(QStringLiteral("[TrackOpen] Refused to open a link that is not a web or music "
                              "app link (%1)")
                   .arg(url.isRelative() ? QStringLiteral("relative") : url.scheme()));
    return false;
  }
  try {
    if (launch(url)) return true;
    logWarning(QStringLiteral("[TrackOpen] The system did not open ") + redactedUrl(url));
    return false;
  } catch (const std::exception& error) {
    logError(QStringLiteral("[TrackOpen] Failed to open ") + redactedUrl(url) +
             QStringLiteral(": ") + QString::fromUtf8(error.what()));
    return false;
  }
}

UrlLauncher setLauncher(UrlLauncher launcher) {
  return std::exchange(currentLauncher(), std::move(launcher));
}

const UrlLauncher& launcher() {
  return currentLauncher();
}

QCoro::Task<bool> openAwaited(QUrl url) {
  const UrlLauncher launcher = currentLauncher();
  const auto* plain = launcher.target<bool (*)(const QUrl&)>();
  if (plain && *plain == &desktopOpen) co_return co_await BrowserLaunch::open(std::move(url));
  co_return launcher(url);
}

void setProfileAccess(MediaProfileAccess access) {
  currentAccess() = std::move(access);
}

const MediaProfileAccess& profileAccess() {
  return currentAccess();
}

}  // namespace lyrette::MediaOpener
