#include "core/data/models/media.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/record_hash.h"
#include "core/data/sources/remote/transport_exceptions.h"

namespace lyrette {

using namespace jsonfields;

namespace {

// A media payload's links are lenient: a missing list, or any element that is not an object,
// leaves the item without links; a malformed link object still fails the read.
QList<MediaLink> readLenientLinks(const Json& payload) {
  const auto it = payload.find("links");
  if (it == payload.end() || !it->is_array()) return {};
  for (const Json& element : *it) {
    if (!element.is_object()) return {};
  }
  return MediaLink::listFromJson(*it);
}

// A release date is kept as the calendar date the text names; a text with a zone names the
// date of that moment in UTC.
std::optional<QDate> readReleaseDate(const Json& payload) {
  const std::optional<QString> text = optionalString(payload, "releaseDate");
  if (!text || text->isEmpty()) return std::nullopt;
  if (text->size() == 10) {
    const QDate date = QDate::fromString(*text, Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
  }
  const QByteArray utf8 = text->toUtf8();
  const std::optional<QDateTime> moment =
      parseDateTime(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                    DateReading::asParsed);
  if (!moment) return std::nullopt;
  return moment->date();
}

// The fields both copyWith variants can change; status and trending are always kept.
template <typename Changes>
void applyCoreChanges(MediaCore& copy, const Changes& changes) {
  copy.id = changes.id.valueOr(copy.id);
  copy.name = changes.name.valueOr(copy.name);
  copy.artistName = changes.artistName.valueOr(copy.artistName);
  copy.artworkUrl = changes.artworkUrl.valueOr(copy.artworkUrl);
  copy.sourcePlatformId = changes.sourcePlatformId.valueOr(copy.sourcePlatformId);
  copy.links = changes.links.valueOr(copy.links);
}

RecordHash coreHash(const MediaCore& core, std::size_t seed) {
  RecordHash hash(seed);
  hash.add(core.id)
      .add(core.status)
      .add(core.name)
      .add(core.artistName)
      .add(core.artworkUrl)
      .add(core.sourcePlatformId)
      .add(core.trending)
      .add(core.links);
  return hash;
}

}  // namespace

std::optional<MediaLink> MediaCore::linkOn(const QString& platformId) const {
  for (const MediaLink& link : links) {
    if (link.platformId == platformId) return link;
  }
  return std::nullopt;
}

std::optional<QString> MediaCore::linkFor(const QString& platformId) const {
  const std::optional<MediaLink> link = linkOn(platformId);
  return link ? std::optional<QString>(link->url) : std::nullopt;
}

std::optional<MediaLink> MediaCore::lensOn(const std::optional<QString>& platformId) const {
  if (!platformId) return std::nullopt;
  std::optional<MediaLink> link = linkOn(*platformId);
  if (!link || !link->name) return std::nullopt;
  return link;
}

MediaCore MediaCore::readCore(const Json& payload) {
  MediaCore core;
  core.id = requiredString(payload, "id");
  core.status = optionalToken<MediaStatus>(payload, "status").value_or(MediaStatus::pending);
  core.name = optionalString(payload, "name");
  core.artistName = optionalString(payload, "artistName");
  core.artworkUrl = optionalString(payload, "artworkUrl");
  core.sourcePlatformId = optionalString(payload, "sourcePlatformId");
  core.trending = optionalFlag(payload, "trending");
  core.links = readLenientLinks(payload);
  return core;
}

Json MediaCore::corePayloadJson() const {
  Json json = objectWithRoom(10);
  json["id"] = text(id);
  json["status"] = token(status);
  putOptional(json, "name", name);
  putOptional(json, "artistName", artistName);
  putOptional(json, "artworkUrl", artworkUrl);
  putOptional(json, "sourcePlatformId", sourcePlatformId);
  putFlag(json, "trending", trending);
  json["links"] = MediaLink::listToJson(links);
  return json;
}

Track Track::fromJson(const Json& payload) {
  const Json& object = expectObject(payload, "track");
  Track track;
  static_cast<MediaCore&>(track) = readCore(object);
  track.durationSeconds = optionalInt(object, "durationSeconds");
  return track;
}

Json Track::payloadJson() const {
  Json json = corePayloadJson();
  putOptional(json, "durationSeconds", durationSeconds);
  return json;
}

Track Track::copyWith(const Changes& changes) const {
  Track copy = *this;
  applyCoreChanges(copy, changes);
  copy.durationSeconds = changes.durationSeconds.valueOr(durationSeconds);
  return copy;
}

Track Track::through(const MediaLink& link) const {
  return copyWith({.name = link.name,
                   .artistName = link.artistName,
                   .artworkUrl = link.artworkUrl,
                   .durationSeconds = link.durationSeconds});
}

Album Album::fromJson(const Json& payload) {
  const Json& object = expectObject(payload, "album");
  Album album;
  static_cast<MediaCore&>(album) = readCore(object);
  album.trackCount = optionalInt(object, "trackCount");
  album.releaseDate = readReleaseDate(object);
  return album;
}

Json Album::payloadJson() const {
  Json json = corePayloadJson();
  putOptional(json, "trackCount", trackCount);
  if (releaseDate) json["releaseDate"] = text(releaseDate->toString(Qt::ISODate).left(10));
  return json;
}

Album Album::copyWith(const Changes& changes) const {
  Album copy = *this;
  applyCoreChanges(copy, changes);
  return copy;
}

Album Album::through(const MediaLink& link) const {
  return copyWith(
      {.name = link.name, .artistName = link.artistName, .artworkUrl = link.artworkUrl});
}

const MediaCore& Media::core() const {
  return std::visit([](const auto& item) -> const MediaCore& { return item; }, _value);
}

Media Media::fromJson(const Json& json) {
  const Json& object = expectObject(json, "media");
  const QString kind = requiredString(object, "kind");
  const std::optional<MediaKind> known = optionalToken<MediaKind>(object, "kind");
  if (known == MediaKind::track) return requiredRecord(object, "track", Track::fromJson);
  if (known == MediaKind::album) return requiredRecord(object, "album", Album::fromJson);
  throw FormatException(QStringLiteral("Unknown media kind: ") + kind);
}

Json Media::toJson() const {
  const std::string name(enumName(kind()));
  Json json = objectWithRoom(2);
  json["kind"] = name;
  json[name] = payloadJson();
  return json;
}

Json Media::payloadJson() const {
  return std::visit([](const auto& item) { return item.payloadJson(); }, _value);
}

std::size_t qHash(const Track& track, std::size_t seed) {
  return coreHash(track, seed).add(track.durationSeconds).value();
}

std::size_t qHash(const Album& album, std::size_t seed) {
  return coreHash(album, seed).add(album.trackCount).add(album.releaseDate).value();
}

std::size_t qHash(const Media& media, std::size_t seed) {
  const std::size_t kindSeed = RecordHash(seed).add(media.kind()).value();
  if (const Track* track = media.track()) return qHash(*track, kindSeed);
  return qHash(*media.album(), kindSeed);
}

}  // namespace lyrette
