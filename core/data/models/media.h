#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <variant>

#include <QDate>
#include <QList>
#include <QString>

#include "core/data/models/json_fwd.h"
#include "core/data/models/media_link.h"
#include "core/utils/enum_tokens.h"
#include "core/utils/patch.h"

namespace lyrette {

enum class MediaKind { track, album };

template <>
struct EnumNames<MediaKind> {
  static constexpr std::array<std::string_view, 2> names{"track", "album"};
};

// pending: the server is still resolving the item (names and links may be missing);
// failed: resolution failed.
enum class MediaStatus { ready, pending, failed };

template <>
struct EnumNames<MediaStatus> {
  static constexpr std::array<std::string_view, 3> names{"ready", "pending", "failed"};
};

// What tracks and albums share: the item and the links under which platforms offer it.
struct MediaCore {
  QString id{};
  MediaStatus status = MediaStatus::pending;
  std::optional<QString> name{};
  std::optional<QString> artistName{};
  std::optional<QString> artworkUrl{};
  std::optional<QString> sourcePlatformId{};  // the platform whose link the item was resolved from
  bool trending = false;
  QList<MediaLink> links{};  // one per platform, in server order

  // The first link of that platform (exact identifier), or none.
  std::optional<MediaLink> linkOn(const QString& platformId) const;
  // The url of linkOn(platformId), or none: where the item opens on the user's platform.
  std::optional<QString> linkFor(const QString& platformId) const;
  // The link that shows the item as that platform names it: none without a platform, without
  // its link, or when the link carries no name of its own.
  std::optional<MediaLink> lensOn(const std::optional<QString>& platformId) const;

  bool operator==(const MediaCore&) const = default;

 protected:
  static MediaCore readCore(const Json& payload);
  // The shared keys of a payload, in order; subclasses append their own.
  Json corePayloadJson() const;
};

struct Track : MediaCore {
  std::optional<int> durationSeconds{};  // whole seconds

  // Arguments of copyWith; status and trending are always kept.
  struct Changes {
    Patch<QString> id{};
    Patch<std::optional<QString>> name{};
    Patch<std::optional<QString>> artistName{};
    Patch<std::optional<QString>> artworkUrl{};
    Patch<std::optional<int>> durationSeconds{};
    Patch<std::optional<QString>> sourcePlatformId{};
    Patch<QList<MediaLink>> links{};
  };

  MediaKind kind() const { return MediaKind::track; }
  // Reads a payload object (the value under "track" of an envelope).
  static Track fromJson(const Json& payload);
  Json payloadJson() const;

  Track copyWith(const Changes& changes) const;
  // The track as the link's platform names it (null values included).
  Track through(const MediaLink& link) const;

  bool operator==(const Track&) const = default;
};

struct Album : MediaCore {
  std::optional<int> trackCount{};
  std::optional<QDate> releaseDate{};

  // Arguments of copyWith; status, trending, trackCount and releaseDate are always kept.
  struct Changes {
    Patch<QString> id{};
    Patch<std::optional<QString>> name{};
    Patch<std::optional<QString>> artistName{};
    Patch<std::optional<QString>> artworkUrl{};
    Patch<std::optional<QString>> sourcePlatformId{};
    Patch<QList<MediaLink>> links{};
  };

  MediaKind kind() const { return MediaKind::album; }
  // Reads a payload object (the value under "album" of an envelope).
  static Album fromJson(const Json& payload);
  Json payloadJson() const;

  Album copyWith(const Changes& changes) const;
  // The album as the link's platform names it (null values included).
  Album through(const MediaLink& link) const;

  bool operator==(const Album&) const = default;
};

// Equal items hash alike: the shared fields, then the kind's own.
std::size_t qHash(const Track& track, std::size_t seed = 0);
std::size_t qHash(const Album& album, std::size_t seed = 0);

// A track or an album. Travels as the envelope {"kind": "track", "track": {...}}, which letter
// records also carry at their own top level. A track never equals an album.
class Media {
 public:
  Media(Track track) : _value(std::move(track)) {}  // NOLINT: a track is a media item
  Media(Album album) : _value(std::move(album)) {}  // NOLINT: an album is a media item

  MediaKind kind() const { return static_cast<MediaKind>(_value.index()); }
  const MediaCore& core() const;
  // The item itself, or null when it is of the other kind.
  const Track* track() const { return std::get_if<Track>(&_value); }
  const Album* album() const { return std::get_if<Album>(&_value); }

  // Reads an envelope; other keys of the object are ignored.
  static Media fromJson(const Json& json);
  // The envelope, "kind" first.
  Json toJson() const;
  Json payloadJson() const;

  bool operator==(const Media&) const = default;

 private:
  std::variant<Track, Album> _value;  // alternatives in MediaKind order
};

std::size_t qHash(const Media& media, std::size_t seed = 0);

}  // namespace lyrette
