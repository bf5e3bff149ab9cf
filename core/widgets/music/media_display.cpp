#include "core/widgets/music/media_display.h"

#include "core/app/date_format.h"
#include "core/l10n/app_localizations.h"

namespace lyrette {

namespace {
QString kindName(const Media& media) {
  return QString::fromLatin1(enumName(media.kind()));
}
}  // namespace

Media MediaDisplay::asShown(const Media& media, const std::optional<QString>& platform) {
  const std::optional<MediaLink> link = media.core().lensOn(platform);
  if (!link) return media;
  if (const Track* track = media.track()) return track->through(*link);
  return media.album()->through(*link);
}

QString MediaDisplay::title(const Media& media, const AppLocalizations& texts) {
  const MediaCore& core = media.core();
  if (core.name) return *core.name;
  switch (core.status) {
    case MediaStatus::ready:
      return texts.mediaUntitled();
    case MediaStatus::pending:
      return texts.mediaResolvingTitle(kindName(media));
    case MediaStatus::failed:
      return texts.mediaUnresolvedTitle(kindName(media));
  }
  return texts.mediaUntitled();
}

QString MediaDisplay::subtitle(const Media& media, const AppLocalizations& texts) {
  const MediaCore& core = media.core();
  if (core.artistName) return *core.artistName;
  switch (core.status) {
    case MediaStatus::ready:
      return texts.mediaArtistUnknown();
    case MediaStatus::pending:
      return texts.mediaResolvingSubtitle();
    case MediaStatus::failed:
      return texts.mediaUnresolvedSubtitle();
  }
  return texts.mediaArtistUnknown();
}

MediaTone MediaDisplay::titleTone(const Media& media) {
  return media.core().status == MediaStatus::ready ? MediaTone::normal : MediaTone::muted;
}

MediaTone MediaDisplay::subtitleTone(const Media& media) {
  return media.core().status == MediaStatus::failed ? MediaTone::destructive : MediaTone::muted;
}

std::optional<QString> MediaDisplay::facts(const Media& media, const AppLocalizations& texts) {
  if (const Track* track = media.track()) {
    if (!track->durationSeconds) return std::nullopt;
    return DateFormatter::formatDurationSeconds(*track->durationSeconds);
  }
  const Album* album = media.album();
  QStringList facts;
  if (album->trackCount) facts << texts.albumTrackCount(*album->trackCount);
  if (album->releaseDate)
    facts << QString::number(album->releaseDate->year()).rightJustified(4, u'0');
  if (facts.isEmpty()) return std::nullopt;
  return FactsLine::join(facts);
}

QString MediaDisplay::factsGlyph(const Media& media) {
  return media.kind() == MediaKind::album ? QStringLiteral("album") : QStringLiteral("schedule");
}

QString FactsLine::join(const QStringList& facts) {
  return facts.join(QStringLiteral(" · "));
}

}  // namespace lyrette
