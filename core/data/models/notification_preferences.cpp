#include "core/data/models/notification_preferences.h"

#include "core/data/models/json_fields.h"

namespace lyrette {

using namespace jsonfields;

NotificationPreferences NotificationPreferences::fromJson(const Json& json) {
  const Json& object = expectObject(json, "notifications");
  return NotificationPreferences{
      .replies = optionalToken<NotificationDelivery>(object, "replies"),
      .tracks = optionalToken<NotificationDelivery>(object, "tracks"),
      .friends = optionalToken<NotificationDelivery>(object, "friends"),
      .digestHour = optionalInt(object, "digestHour").value_or(kDefaultDigestHour),
  };
}

Json NotificationPreferences::toJson() const {
  Json json = objectWithRoom(4);
  putOptionalToken(json, "replies", replies);
  putOptionalToken(json, "tracks", tracks);
  putOptionalToken(json, "friends", friends);
  json["digestHour"] = digestHour;
  return json;
}

NotificationPreferences NotificationPreferences::copyWith(const Changes& changes) const {
  return NotificationPreferences{
      .replies = changes.replies.valueOr(replies),
      .tracks = changes.tracks.valueOr(tracks),
      .friends = changes.friends.valueOr(friends),
      .digestHour = changes.digestHour.valueOr(digestHour),
  };
}

NotificationPreferences NotificationPreferences::withDelivery(NotificationKind kind,
                                                              NotificationDelivery delivery) const {
  switch (kind) {
    case NotificationKind::replies:
      return copyWith({.replies = delivery});
    case NotificationKind::tracks:
      return copyWith({.tracks = delivery});
    case NotificationKind::friends:
      return copyWith({.friends = delivery});
  }
  return *this;
}

bool NotificationPreferences::digests() const {
  const auto digest = NotificationDelivery::digest;
  return replies == digest || tracks == digest || friends == digest;
}

Json NotificationPreferencesPatch::toJson() const {
  Json json = objectWithRoom(2);
  if (delivery) json[std::string(enumName(delivery->first))] = token(delivery->second);
  putOptional(json, "digestHour", digestHour);
  return json;
}

NotificationPreferences NotificationPreferencesPatch::applyTo(
    const NotificationPreferences& preferences) const {
  NotificationPreferences result = preferences;
  if (delivery) result = result.withDelivery(delivery->first, delivery->second);
  if (digestHour) result = result.copyWith({.digestHour = *digestHour});
  return result;
}

}  // namespace lyrette
