#include "media_opener.h"

#include "core/app/date_format.h"
#include "core/app/l10n/app_localizations.h"
#include "core/data/sources/remote/redacted_url.h"
#include "core/utils/logging/logger.h"

#include <QCoroSignal>
#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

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

// How long xdg-open may take to hand a link on before it counts as the browser itself.
constexpr int handOverMs = 5000;

QCoro::Task<bool> openThroughXdgOpen(QUrl url) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) co_return desktopOpen(url);
  // Not owned by this call: a browser that xdg-open runs in its foreground outlives the wait.
  auto* process = new QProcess();
  process->setProgram(opener);
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start();
  // Starting a program takes a moment; only its exit is waited for without blocking.
  if (!process->waitForStarted(1000)) {
    process->deleteLater();
    co_return false;
  }
  if (process->state() != QProcess::NotRunning) {
    co_await qCoro(process, &QProcess::finished, std::chrono::milliseconds(handOverMs));
  }
  if (process->state() != QProcess::NotRunning) {
    // The browser itself, in xdg-open's foreground: it is let go of when it ends.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    co_return true;
  }
  const int status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
  process->deleteLater();
  if (status != 0) {
    logWarning(QStringLiteral("[TrackOpen] xdg-open found no way to open the page (status %1)")
                   .arg(status));
  }
  co_return status == 0;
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
  if (plain && *plain == &desktopOpen) co_return co_await openThroughXdgOpen(std::move(url));
  co_return launcher(url);
}

void setProfileAccess(MediaProfileAccess access) {
  currentAccess() = std::move(access);
}

const MediaProfileAccess& profileAccess() {
  return currentAccess();
}

}  // namespace lyrette::MediaOpener
