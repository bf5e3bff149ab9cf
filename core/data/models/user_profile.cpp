#include "core/data/models/user_profile.h"

#include <tuple>

#include "core/data/models/json_fields.h"
#include "core/data/models/same_moment.h"

namespace lyrette {

using namespace jsonfields;

namespace {

// Preferences that are absent, null or not an object read as none rather than failing the
// whole profile.
std::optional<NotificationPreferences> readNotifications(const Json& object) {
  const auto it = object.find("notifications");
  if (it == object.end() || !it->is_object()) return std::nullopt;
  return nested("notifications", [&] { return NotificationPreferences::fromJson(*it); });
}

}  // namespace

UserProfile UserProfile::fromJson(const Json& json) {
  const Json& object = expectObject(json, "profile");
  return UserProfile{
      .id = requiredString(object, "id"),
      .email = optionalString(object, "email"),
      .username = requiredString(object, "username"),
      .name = requiredString(object, "name"),
      .avatarUrl = optionalString(object, "avatarUrl"),
      .avatarRemoved = optionalToken<ModerationRule>(object, "avatarRemoved"),
      .nameRemoved = optionalToken<ModerationRule>(object, "nameRemoved"),
      .usernameRemoved = optionalToken<ModerationRule>(object, "usernameRemoved"),
      .primaryPlatformId = optionalString(object, "primaryPlatformId"),
      .libraryAutoArchiveAfterHours = optionalInt(object, "libraryAutoArchiveAfterHours"),
      .locale = optionalString(object, "locale"),
      .timeZone = optionalString(object, "timeZone"),
      .notifications = readNotifications(object),
      .createdAt = requiredDateTime(object, "createdAt", DateReading::asParsed),
      .updatedAt = requiredDateTime(object, "updatedAt", DateReading::asParsed),
  };
}

Json UserProfile::toJson() const {
  Json json = objectWithRoom(15);
  json["id"] = text(id);
  putOptional(json, "email", email);
  json["username"] = text(username);
  json["name"] = text(name);
  putOptional(json, "avatarUrl", avatarUrl);
  putOptionalToken(json, "avatarRemoved", avatarRemoved);
  putOptionalToken(json, "nameRemoved", nameRemoved);
  putOptionalToken(json, "usernameRemoved", usernameRemoved);
  putOptional(json, "primaryPlatformId", primaryPlatformId);
  putOptional(json, "libraryAutoArchiveAfterHours", libraryAutoArchiveAfterHours);
  putOptional(json, "locale", locale);
  putOptional(json, "timeZone", timeZone);
  if (notifications) json["notifications"] = notifications->toJson();
  json["createdAt"] = dateTimeText(createdAt);
  json["updatedAt"] = dateTimeText(updatedAt);
  return json;
}

UserProfile UserProfile::copyWith(const Changes& changes) const {
  return UserProfile{
      .id = id,
      .email = email,
      .username = changes.username.valueOr(username),
      .name = changes.name.valueOr(name),
      .avatarUrl = changes.avatarUrl.valueOr(avatarUrl),
      .avatarRemoved = changes.avatarRemoved.valueOr(avatarRemoved),
      .nameRemoved = changes.nameRemoved.valueOr(nameRemoved),
      .usernameRemoved = changes.usernameRemoved.valueOr(usernameRemoved),
      .primaryPlatformId = changes.primaryPlatformId.valueOr(primaryPlatformId),
      .libraryAutoArchiveAfterHours =
          changes.libraryAutoArchiveAfterHours.valueOr(libraryAutoArchiveAfterHours),
      .locale = changes.locale.valueOr(locale),
      .timeZone = changes.timeZone.valueOr(timeZone),
      .notifications = changes.notifications.valueOr(notifications),
      .createdAt = createdAt,
      .updatedAt = changes.updatedAt.valueOr(updatedAt),
  };
}

bool UserProfile::operator==(const UserProfile& other) const {
  const auto fields = [](const UserProfile& p) {
    return std::tie(p.id, p.email, p.username, p.name, p.avatarUrl, p.avatarRemoved, p.nameRemoved,
                    p.usernameRemoved, p.primaryPlatformId, p.libraryAutoArchiveAfterHours,
                    p.locale, p.timeZone, p.notifications);
  };
  return fields(*this) == fields(other) && sameMoment(createdAt, other.createdAt) &&
         sameMoment(updatedAt, other.updatedAt);
}

}  // namespace lyrette
