#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/data/models/json_fwd.h"
#include "core/data/models/media_link.h"

namespace lyrette {

// One answer of a track search; the composer resolves a picked result through its first link.
struct TrackSearchResult {
  QString name{};
  QString artistName{};
  std::optional<QString> artworkUrl{};
  std::optional<int> durationSeconds{};
  std::optional<QString> isrc{};  // the recording's ISRC
  QList<MediaLink> links{};

  // Unlike a media payload, "links" is required and every element must be a link object.
  static TrackSearchResult fromJson(const Json& json);
  Json toJson() const;

  // The url of the first link; throws std::logic_error when there is none.
  QString resolveUrl() const;
  // "<folded name>|<folded artist>", both trimmed: the key under which the composer drops a
  // result that repeats a track it already offers.
  static QString matchKeyOf(const QString& name, const QString& artistName);

  bool operator==(const TrackSearchResult&) const = default;
};

std::size_t qHash(const TrackSearchResult& result, std::size_t seed = 0);

}  // namespace lyrette
