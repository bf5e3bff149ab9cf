#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/data/models/json_fwd.h"

namespace lyrette {

// Where one streaming platform offers a media item, with the names it gives the item.
struct MediaLink {
  QString platformId{};  // the Platform::id it belongs to
  QString url{};         // the platform's page or deep link
  std::optional<QString> name{};
  std::optional<QString> artistName{};
  std::optional<QString> artworkUrl{};
  std::optional<int> durationSeconds{};

  static MediaLink fromJson(const Json& json);
  Json toJson() const;

  // A JSON array of link objects; an element that is not a link fails the read ("links[2].url").
  static QList<MediaLink> listFromJson(const Json& array);
  static Json listToJson(const QList<MediaLink>& links);

  bool operator==(const MediaLink&) const = default;
};

std::size_t qHash(const MediaLink& link, std::size_t seed = 0);

}  // namespace lyrette
