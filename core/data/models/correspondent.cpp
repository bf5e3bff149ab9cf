#include "core/data/models/correspondent.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/record_hash.h"
#include "core/data/models/same_moment.h"
#include "core/data/sources/remote/transport_exceptions.h"

namespace lyrette {

using namespace jsonfields;

namespace {

QDateTime epochStart() {
  return QDateTime::fromMSecsSinceEpoch(0).toLocalTime();
}

int counter(const Json& object, const char* key) {
  return optionalInt(object, key).value_or(0);
}

// An incomplete pair reads as none; only a value that is not an object at all fails.
std::optional<UnseenReaction> readUnseenReaction(const Json& object) {
  const Json* value = optionalObject(object, "unseenReaction");
  if (!value) return std::nullopt;
  const auto shareId = value->find("shareId");
  if (shareId == value->end() || !shareId->is_string()) return std::nullopt;
  const auto reaction = optionalToken<Reaction>(*value, "reaction");
  if (!reaction) return std::nullopt;
  return UnseenReaction{*reaction, QString::fromStdString(shareId->get<std::string>())};
}

}  // namespace

CorrespondentStats CorrespondentStats::fromJson(const Json& json) {
  const Json& object = expectObject(json, "stats");
  return CorrespondentStats{counter(object, "sentCount"), counter(object, "receivedCount"),
                            counter(object, "reactionsCount")};
}

Json CorrespondentStats::toJson() const {
  Json json = objectWithRoom(3);
  json["sentCount"] = sentCount;
  json["receivedCount"] = receivedCount;
  json["reactionsCount"] = reactionsCount;
  return json;
}

CorrespondentEvent CorrespondentEvent::fromJson(const Json& json) {
  const Json& object = expectObject(json, "lastEvent");
  return CorrespondentEvent{
      .kind = requiredToken(object, "kind", CorrespondentEventKind::sentYouTrack),
      .mediaName = optionalString(object, "mediaName"),
      .mediaKind = optionalTextToken<MediaKind>(object, "mediaKind"),
      .reaction = optionalTextToken<Reaction>(object, "reaction"),
      .timestamp = requiredDateTime(object, "timestamp", DateReading::toLocal),
  };
}

Json CorrespondentEvent::toJson() const {
  Json json = objectWithRoom(5);
  json["kind"] = token(kind);
  putOptional(json, "mediaName", mediaName);
  putOptionalToken(json, "mediaKind", mediaKind);
  putOptionalToken(json, "reaction", reaction);
  json["timestamp"] = dateTimeText(timestamp);
  return json;
}

bool CorrespondentEvent::operator==(const CorrespondentEvent& other) const {
  return kind == other.kind && mediaName == other.mediaName && mediaKind == other.mediaKind &&
         reaction == other.reaction && sameMoment(timestamp, other.timestamp);
}

Correspondent Correspondent::fromJson(const Json& json) {
  const Json& object = expectObject(json, "correspondent");
  const bool isSelf = optionalFlag(object, "isSelf");
  const Json* lastEvent = optionalValue(object, "lastEvent");
  const Json* stats = optionalValue(object, "stats");
  Correspondent row{
      .id = requiredString(object, "id"),
      .username = requiredString(object, "username"),
      .name = requiredString(object, "name"),
      .avatarUrl = optionalString(object, "avatarUrl"),
      .isSelf = isSelf,
      .becameFriendsAt =
          lenientDateTime(object, "becameFriendsAt", DateReading::toLocal).value_or(epochStart()),
      .lastEvent = std::nullopt,
      .waitingCount = counter(object, "waitingCount"),
      .isNew = optionalFlag(object, "isNew") && !isSelf,
      .unreadCount = isSelf ? 0 : counter(object, "unreadCount"),
      .unseenReaction = std::nullopt,
      .isPinned = optionalFlag(object, "isPinned"),
      .stats = {},
  };
  // The counters are read (and so checked) even for the self row, whose values are forced.
  if (isSelf) {
    counter(object, "unreadCount");
  } else {
    row.unseenReaction = readUnseenReaction(object);
  }
  if (lastEvent && lastEvent->is_object()) {
    row.lastEvent = nested("lastEvent", [&] { return CorrespondentEvent::fromJson(*lastEvent); });
  }
  if (stats && stats->is_object()) {
    row.stats = nested("stats", [&] { return CorrespondentStats::fromJson(*stats); });
  }
  return row;
}

Json Correspondent::toJson() const {
  Json json = objectWithRoom(13);
  json["id"] = text(id);
  json["username"] = text(username);
  json["name"] = text(name);
  putOptional(json, "avatarUrl", avatarUrl);
  json["isSelf"] = isSelf;
  if (!isSelf) json["becameFriendsAt"] = dateTimeText(becameFriendsAt);
  if (lastEvent) json["lastEvent"] = lastEvent->toJson();
  json["waitingCount"] = waitingCount;
  json["isNew"] = isNew;
  json["unreadCount"] = unreadCount;
  if (unseenReaction) {
    Json pair = objectWithRoom(2);
    pair["shareId"] = text(unseenReaction->shareId);
    pair["reaction"] = token(unseenReaction->reaction);
    json["unseenReaction"] = std::move(pair);
  }
  json["isPinned"] = isPinned;
  json["stats"] = stats.toJson();
  return json;
}

bool Correspondent::operator==(const Correspondent& other) const {
  return id == other.id && username == other.username && name == other.name &&
         avatarUrl == other.avatarUrl && isSelf == other.isSelf &&
         sameMoment(becameFriendsAt, other.becameFriendsAt) && lastEvent == other.lastEvent &&
         waitingCount == other.waitingCount && isNew == other.isNew &&
         unreadCount == other.unreadCount && unseenReaction == other.unseenReaction &&
         isPinned == other.isPinned && stats == other.stats;
}

std::size_t qHash(const CorrespondentEvent& event, std::size_t seed) {
  return RecordHash(seed)
      .add(event.kind)
      .add(event.mediaName)
      .add(event.mediaKind)
      .add(event.reaction)
      .add(event.timestamp)
      .value();
}

std::size_t qHash(const Correspondent& row, std::size_t seed) {
  RecordHash hash(seed);
  hash.add(row.id).add(row.username).add(row.name).add(row.avatarUrl).add(row.isSelf);
  hash.add(row.becameFriendsAt).add(row.lastEvent).add(row.waitingCount).add(row.isNew);
  hash.add(row.unreadCount).add(row.unseenReaction.has_value());
  if (row.unseenReaction) hash.add(row.unseenReaction->reaction).add(row.unseenReaction->shareId);
  hash.add(row.isPinned).add(row.stats.sentCount).add(row.stats.receivedCount);
  return hash.add(row.stats.reactionsCount).value();
}

CorrespondentsResponse CorrespondentsResponse::fromItems(const QList<Correspondent>& items) {
  const auto self =
      std::find_if(items.begin(), items.end(), [](const Correspondent& row) { return row.isSelf; });
  if (self == items.end()) {
    throw FormatException(QStringLiteral("correspondents items must contain the self row"));
  }
  CorrespondentsResponse response{*self, {}};
  for (const Correspondent& row : items) {
    if (!row.isSelf) response.friends.append(row);
  }
  return response;
}

Json CorrespondentsResponse::toJson() const {
  Json items = Json::array();
  items.push_back(self.toJson());
  for (const Correspondent& row : friends) items.push_back(row.toJson());
  Json json = objectWithRoom(1);
  json["items"] = std::move(items);
  return json;
}

}  // namespace lyrette
