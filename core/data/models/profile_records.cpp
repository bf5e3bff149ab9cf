#include "core/data/models/profile_records.h"

#include "core/data/models/json_fields.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace lyrette {

using namespace jsonfields;

namespace ProfileRules {

namespace {

int graphemeClusters(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int clusters = 0;
  while (finder.toNextBoundary() > 0) ++clusters;
  return clusters;
}

}  // namespace

QString normalizeUsername(const QString& text) { return text.trimmed().toLower(); }

std::optional<ProfileFieldIssue> checkUsername(const QString& username) {
  static const QRegularExpression alphabet(QStringLiteral("^[a-z0-9._]+$"));
  // Lengths count UTF-16 code units.
  if (username.size() < 4) return ProfileFieldIssue::tooShort;
  if (username.size() > 12) return ProfileFieldIssue::tooLong;
  if (!alphabet.match(username).hasMatch()) return ProfileFieldIssue::characters;
  return std::nullopt;
}

std::optional<ProfileFieldIssue> checkName(const QString& name) {
  const int clusters = graphemeClusters(name);
  if (clusters < 2) return ProfileFieldIssue::tooShort;
  if (clusters > 32 || name.toUcs4().size() > 64) return ProfileFieldIssue::tooLong;
  return std::nullopt;
}

}  // namespace ProfileRules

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
    json["libraryAutoArchiveAfterHours"] = nullable(libraryAutoArchiveAfterHours.valueOr(std::nullopt));
  }
  putOptional(json, "locale", locale);
  putOptional(json, "timeZone", timeZone);
  if (notifications) json["notifications"] = notifications->toJson();
  return json;
}

AvatarUploadUrl AvatarUploadUrl::fromJson(const Json& json) {
  const Json& object = expectObject(json, "avatarUploadUrl");
  return AvatarUploadUrl{requiredString(object, "uploadUrl"), requiredString(object, "objectUrl")};
}

}  // namespace lyrette
