#pragma once

#include <optional>
#include <stdexcept>

#include <QList>
#include <QString>
#include <QStringList>

#include "core/data/models/correspondent_ref.h"
#include "core/data/models/media.h"
#include "core/data/models/track_search_result.h"

namespace lyrette {

// The fixed music of the mock environment: every track and album a seed, a search or a pasted
// link can name, with platform links derived from each title, and the simulated people's
// avatars. Built once on first use; never changes.
class MockCatalog {
 public:
  MockCatalog() = delete;

  // Callers pass only titles and names of the catalogue; any other is a programming error.
  static Track track(const QString& title);
  static Album album(const QString& name);
  // The 29 track titles in catalogue order (the 28 base tracks, then the live version).
  static const QStringList& trackNames();
  static const QStringList& albumNames();

  // The first track with that id in catalogue order, else the first album with it.
  static std::optional<Media> mediaById(const QString& id);
  // The item whose id a link of this catalogue carries after "mock-".
  static std::optional<Media> mediaByOwnUrl(const QString& url);
  static std::optional<QString> detectPlatformFromUrl(const QString& url);
  static bool isAlbumUrl(const QString& text);

  // The same key always picks the same element; the list must not be empty.
  template <typename T>
  static const T& stablePick(const QList<T>& list, const QString& key) {
    if (list.isEmpty()) throw std::invalid_argument("stablePick needs a non-empty list");
    return list.at(conversionSeed(key) % list.size());
  }

  // Zero, one or two hits, never more than one catalogue track (two recordings of a song with
  // a live version).
  static QList<TrackSearchResult> searchTracks(const QString& q);

  static std::optional<QString> avatarFor(const QString& id);
  static CorrespondentRef refFor(const QString& id, const QString& name);

  // Titles that play the catalogue's fixed roles in the world.
  static const QStringList& recentPlayTitles();    // the Last.fm plays, newest first
  static const QStringList& foreignTrackTitles();  // stand-ins for unknown track links
  static const QStringList& foreignAlbumNames();   // stand-ins for unknown album links

  // The sum of the text's UTF-16 code units modulo 997.
  static int conversionSeed(const QString& text);
  // Lower case, every run of characters other than a-z and 0-9 replaced by one "-".
  static QString slugOf(const QString& title);
  // A ready track with links derived from its title; the artwork of artworkTitle (or of the
  // title itself) when the catalogue has one.
  static Track build(const QString& title, const QString& artist, int seconds,
                     const std::optional<QString>& artworkTitle = std::nullopt);
};

}  // namespace lyrette
