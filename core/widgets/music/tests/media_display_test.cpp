#include "core/widgets/music/media_display.h"

#include "core/data/models/library_share.h"
#include "core/l10n/app_localizations.h"
#include "core/widgets/music/music_card_data.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

const AppLocalizations& english() {
  return AppLocalizations::lookup(QLocale(QStringLiteral("en")));
}

Track bareTrack(MediaStatus status) {
  Track track;
  track.id = QStringLiteral("t1");
  track.status = status;
  return track;
}

Album bareAlbum(MediaStatus status) {
  Album album;
  album.id = QStringLiteral("a1");
  album.status = status;
  return album;
}

TEST(MediaDisplayTest, StandInTextsAndTonesByStatusAndKind) {
  struct Case {
    Media media;
    const char* title;
    const char* subtitle;
    MediaTone titleTone;
    MediaTone subtitleTone;
  };
  const Case cases[] = {
      {bareTrack(MediaStatus::ready), "Untitled", "Artist not listed", MediaTone::normal,
       MediaTone::muted},
      {bareAlbum(MediaStatus::ready), "Untitled", "Artist not listed", MediaTone::normal,
       MediaTone::muted},
      {bareTrack(MediaStatus::pending), "Finding the track...", "Loading details...",
       MediaTone::muted, MediaTone::muted},
      {bareAlbum(MediaStatus::pending), "Finding the album...", "Loading details...",
       MediaTone::muted, MediaTone::muted},
      {bareTrack(MediaStatus::failed), "Couldn't identify the track", "Open the link or try again",
       MediaTone::muted, MediaTone::destructive},
      {bareAlbum(MediaStatus::failed), "Couldn't identify the album", "Open the link or try again",
       MediaTone::muted, MediaTone::destructive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(MediaDisplay::title(c.media, english()), QString::fromUtf8(c.title));
    EXPECT_EQ(MediaDisplay::subtitle(c.media, english()), QString::fromUtf8(c.subtitle));
    EXPECT_EQ(MediaDisplay::titleTone(c.media), c.titleTone);
    EXPECT_EQ(MediaDisplay::subtitleTone(c.media), c.subtitleTone);
  }

  // Present names win over every stand-in, also while failed; an empty name is a name.
  Track named = bareTrack(MediaStatus::failed);
  named.name = QStringLiteral("Night Drive");
  named.artistName = QString();
  EXPECT_EQ(MediaDisplay::title(named, english()), "Night Drive");
  EXPECT_EQ(MediaDisplay::subtitle(named, english()), "");
}

TEST(MediaDisplayTest, TheLensLinkReplacesNamesOnlyWhenItCarriesItsOwnName) {
  Track track = bareTrack(MediaStatus::ready);
  track.name = QStringLiteral("Own name");
  track.artistName = QStringLiteral("Own artist");
  track.artworkUrl = QStringLiteral("https://art/own.jpg");
  track.durationSeconds = 200;
  track.links = {
      {.platformId = QStringLiteral("DEEZER"),
       .url = QStringLiteral("https://deezer/1"),
       .artistName = QStringLiteral("Unnamed link's artist")},
      {.platformId = QStringLiteral("SPOTIFY"),
       .url = QStringLiteral("https://spotify/1"),
       .name = QStringLiteral("Lens name"),
       .artistName = QStringLiteral("Lens artist")},
  };
  const Media media(track);

  // No platform, an unknown one, and a link without a name of its own: unchanged.
  EXPECT_EQ(MediaDisplay::asShown(media, std::nullopt), media);
  EXPECT_EQ(MediaDisplay::asShown(media, QStringLiteral("TIDAL")), media);
  EXPECT_EQ(MediaDisplay::asShown(media, QStringLiteral("DEEZER")), media);

  // A named link replaces every shown field, absent values included: no artwork, no duration.
  const Media shown = MediaDisplay::asShown(media, QStringLiteral("SPOTIFY"));
  EXPECT_EQ(shown.core().name, "Lens name");
  EXPECT_EQ(shown.core().artistName, "Lens artist");
  EXPECT_EQ(shown.core().artworkUrl, std::nullopt);
  EXPECT_EQ(shown.track()->durationSeconds, std::nullopt);
  EXPECT_EQ(MediaDisplay::facts(shown, english()), std::nullopt);
  EXPECT_EQ(shown.core().links, track.links);

  Album album = bareAlbum(MediaStatus::ready);
  album.trackCount = 9;
  album.artworkUrl = QStringLiteral("https://art/album.jpg");
  album.links = {{.platformId = QStringLiteral("SPOTIFY"),
                  .url = QStringLiteral("https://s/a"),
                  .name = QStringLiteral("Album on Spotify"),
                  .artworkUrl = QStringLiteral("https://art/lens.jpg")}};
  const Media shownAlbum = MediaDisplay::asShown(album, QStringLiteral("SPOTIFY"));
  EXPECT_EQ(shownAlbum.core().artworkUrl, "https://art/lens.jpg");
  EXPECT_EQ(shownAlbum.core().artistName, std::nullopt);
  EXPECT_EQ(shownAlbum.album()->trackCount, 9);  // the album's own facts stay
}

TEST(MediaDisplayTest, FactsOfTracksAndAlbums) {
  Track track = bareTrack(MediaStatus::ready);
  EXPECT_EQ(MediaDisplay::facts(track, english()), std::nullopt);
  track.durationSeconds = 245;
  EXPECT_EQ(MediaDisplay::facts(track, english()), "4:05");
  track.durationSeconds = 3725;
  EXPECT_EQ(MediaDisplay::facts(track, english()), "1:02:05");
  EXPECT_EQ(MediaDisplay::factsGlyph(track), "schedule");

  Album album = bareAlbum(MediaStatus::ready);
  EXPECT_EQ(MediaDisplay::facts(album, english()), std::nullopt);
  album.trackCount = 1;
  EXPECT_EQ(MediaDisplay::facts(album, english()), "1 track");
  album.trackCount = 12;
  EXPECT_EQ(MediaDisplay::facts(album, english()), "12 tracks");
  album.releaseDate = QDate(1987, 3, 9);
  EXPECT_EQ(MediaDisplay::facts(album, english()), "12 tracks · 1987");
  album.trackCount.reset();
  EXPECT_EQ(MediaDisplay::facts(album, english()), "1987");
  EXPECT_EQ(MediaDisplay::factsGlyph(album), "album");

  EXPECT_EQ(FactsLine::join({"a", "b", "c"}), "a · b · c");
  EXPECT_EQ(FactsLine::join({}), "");
}

TEST(MusicCardDataTest, ALibraryEntryReadsAsNotOpenedOnlyOutsideTheArchiveUntilTouched) {
  LibraryShare share;
  share.id = QStringLiteral("s1");
  share.from = {.id = QStringLiteral("me"), .name = QStringLiteral("Ana")};
  share.note = QStringLiteral("for the drive");
  share.vibe = Vibe::joy;
  EXPECT_TRUE(MusicCardData::ofShare(share, false).notPlayed);
  EXPECT_TRUE(MusicCardData::ofShare(share, false).fromMe);
  EXPECT_EQ(MusicCardData::ofShare(share, false).note, "for the drive");
  EXPECT_FALSE(MusicCardData::ofShare(share, true).notPlayed);

  LibraryShare listened = share;
  listened.listened = true;
  EXPECT_FALSE(MusicCardData::ofShare(listened, false).notPlayed);
  LibraryShare reacted = share;
  reacted.reaction = Reaction::good;
  reacted.from.id = QStringLiteral("u7");
  EXPECT_FALSE(MusicCardData::ofShare(reacted, false).notPlayed);
  EXPECT_FALSE(MusicCardData::ofShare(reacted, false).fromMe);
}

}  // namespace
