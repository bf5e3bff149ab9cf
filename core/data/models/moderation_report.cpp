#include "core/data/models/moderation_report.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/same_moment.h"

namespace lyrette {

using namespace jsonfields;

ReportTarget ReportTarget::fromJson(const Json& json) {
  const Json& object = expectObject(json, "target");
  return ReportTarget{
      .kind = requiredToken(object, "kind", ReportTargetKind::share),
      .id = requiredString(object, "id"),
  };
}

Json ReportTarget::toJson() const {
  Json json = objectWithRoom(2);
  json["kind"] = token(kind);
  json["id"] = text(id);
  return json;
}

ModerationReport ModerationReport::fromJson(const Json& json) {
  const Json& object = expectObject(json, "report");
  return ModerationReport{
      .id = requiredString(object, "id"),
      .target = requiredRecord(object, "target", ReportTarget::fromJson),
      .reason = requiredToken(object, "reason", ReportReason::other),
      .createdAt = requiredDateTime(object, "createdAt", DateReading::toLocal),
  };
}

Json ModerationReport::toJson() const {
  Json json = objectWithRoom(4);
  json["id"] = text(id);
  json["target"] = target.toJson();
  json["reason"] = token(reason);
  json["createdAt"] = dateTimeText(createdAt);
  return json;
}

bool ModerationReport::operator==(const ModerationReport& other) const {
  return id == other.id && target == other.target && reason == other.reason &&
         sameMoment(createdAt, other.createdAt);
}

}  // namespace lyrette
