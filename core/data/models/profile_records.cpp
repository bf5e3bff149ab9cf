#include "core/data/models/profile_records.h"

#include "core/data/models/json_fields.h"

namespace lyrette {

using namespace jsonfields;

Json UpdateProfileRequest::toJson() const {
  const auto nullable = [](const auto& value) { return value ? Json(*value) : Json(nullptr); };
  Json json = objectWithRoom(8);
  putOptional(json, "username", username);
  putOptional(json, "name", name);
  if (avatarUrl.isGiven()) {
    const auto url = avatarUrl.valueOr(std::nullopt);
    json["avatarUrl"] = url ? text(*url) : Json(nullptr);
  }
  putOptional(json, "primaryPlatformId", primaryPlatformId);
  if (libraryAutoArchiveAfterHours.isGiven()) {
    json["libraryAutoArchiveAfterHours"] =
        nullable(libraryAutoArchiveAfterHours.valueOr(std::nullopt));
  }
  putOptional(json, "locale", locale);
  putOptional(json, "timeZone", timeZone);
  if (notifications) json["notifications"] = notifications->toJson();
  return json;
}

UserProfile UpdateProfileRequest::applyTo(const UserProfile& profile) const {
  UserProfile::Changes changes;
  if (username) {
    changes.username = *username;
    changes.usernameRemoved = std::nullopt;
  }
  if (name) {
    changes.name = *name;
    changes.nameRemoved = std::nullopt;
  }
  if (avatarUrl.isGiven()) {
    changes.avatarUrl = avatarUrl;
    changes.avatarRemoved = std::nullopt;
  }
  if (primaryPlatformId) changes.primaryPlatformId = primaryPlatformId;
  if (libraryAutoArchiveAfterHours.isGiven()) {
    changes.libraryAutoArchiveAfterHours = libraryAutoArchiveAfterHours;
  }
  if (locale) changes.locale = locale;
  if (timeZone) changes.timeZone = timeZone;
  // A profile without preferences keeps none: a patch has nothing to apply to.
  if (notifications && profile.notifications) {
    changes.notifications = std::optional(notifications->applyTo(*profile.notifications));
  }
  return profile.copyWith(changes);
}

AvatarUploadUrl AvatarUploadUrl::fromJson(const Json& json) {
  const Json& object = expectObject(json, "avatarUploadUrl");
  return AvatarUploadUrl{requiredString(object, "uploadUrl"), requiredString(object, "objectUrl")};
}

}  // namespace lyrette
