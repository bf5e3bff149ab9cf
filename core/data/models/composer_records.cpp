#include "core/data/models/composer_records.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/same_moment.h"

namespace lyrette {

using namespace jsonfields;

namespace {

// The text elements of an optional list, in order; other elements are dropped. A value that is
// not a list fails the read.
QStringList textElements(const Json& object, const char* key) {
  const Json* list = optionalValue(object, key);
  if (!list) return {};
  if (!list->is_array()) requiredArray(object, key);  // throws, naming the key and the type
  QStringList texts;
  for (const Json& element : *list) {
    if (element.is_string()) texts << QString::fromStdString(element.get<std::string>());
  }
  return texts;
}

Json texts(const QStringList& values) {
  Json list = Json::array();
  for (const QString& value : values) list.push_back(text(value));
  return list;
}

}  // namespace

ComposerDraft ComposerDraft::fromJson(const Json& json) {
  const Json& object = expectObject(json, "draft");
  const Json* media = optionalValue(object, "media");
  QStringList recipients = textElements(object, "recipientIds");
  recipients.removeDuplicates();
  return ComposerDraft{
      .media = media && media->is_object()
                   ? std::optional(nested("media", [&] { return Media::fromJson(*media); }))
                   : std::nullopt,
      .vibe = optionalTextToken<Vibe>(object, "vibe"),
      .note = optionalString(object, "note").value_or(QString()),
      .recipientIds = std::move(recipients),
      .selfSelected = optionalFlag(object, "selfSelected"),
      .newPersonSelected = optionalFlag(object, "newPersonSelected"),
  };
}

Json ComposerDraft::toJson() const {
  Json json = objectWithRoom(6);
  json["media"] = media ? media->toJson() : Json(nullptr);
  json["vibe"] = vibe ? token(*vibe) : Json(nullptr);
  json["note"] = text(note);
  json["recipientIds"] = texts(recipientIds);
  json["selfSelected"] = selfSelected;
  json["newPersonSelected"] = newPersonSelected;
  return json;
}

ComposerSubmission ComposerSubmission::fromJson(const Json& json) {
  const Json& object = expectObject(json, "submission");
  return ComposerSubmission{
      .mediaId = optionalString(object, "mediaId"),
      .mediaUrl = optionalString(object, "mediaUrl"),
      .recipientIds = textElements(object, "recipientIds"),
      .toSelf = optionalFlag(object, "toSelf"),
      .toNewPerson = optionalFlag(object, "toNewPerson"),
      .vibe = optionalTextToken<Vibe>(object, "vibe"),
      .note = optionalString(object, "note"),
      .replyToShareId = optionalString(object, "replyToShareId"),
      .originShareId = optionalString(object, "originShareId"),
  };
}

Json ComposerSubmission::toJson() const {
  Json json = objectWithRoom(9);
  putOptional(json, "mediaId", mediaId);
  putOptional(json, "mediaUrl", mediaUrl);
  json["recipientIds"] = texts(recipientIds);
  json["toSelf"] = toSelf;
  json["toNewPerson"] = toNewPerson;
  putOptionalToken(json, "vibe", vibe);
  putOptional(json, "note", note);
  putOptional(json, "replyToShareId", replyToShareId);
  putOptional(json, "originShareId", originShareId);
  return json;
}

SendResult SendResult::fromJson(const Json& json) {
  const Json& object = expectObject(json, "sendResult");
  requiredArray(object, "shareIds");
  const Json* invite = optionalValue(object, "invite");
  return SendResult{
      .shareIds = textElements(object, "shareIds"),
      .invite =
          invite && invite->is_object()
              ? std::optional(nested("invite", [&] { return PendingInvite::fromJson(*invite); }))
              : std::nullopt,
  };
}

Json SendResult::toJson() const {
  Json json = objectWithRoom(2);
  json["shareIds"] = texts(shareIds);
  if (invite) json["invite"] = invite->toJson();
  return json;
}

PreviousSend PreviousSend::fromJson(const Json& json) {
  const Json& object = expectObject(json, "previousSend");
  return PreviousSend{
      .recipient = requiredRecord(object, "recipient",
                                  [](const Json& ref) { return CorrespondentRef::fromJson(ref); }),
      .sentAt = requiredDateTime(object, "sentAt", DateReading::toLocal),
  };
}

Json PreviousSend::toJson() const {
  Json json = objectWithRoom(2);
  json["recipient"] = recipient.toJson();
  json["sentAt"] = dateTimeText(sentAt);
  return json;
}

bool PreviousSend::operator==(const PreviousSend& other) const {
  return recipient == other.recipient && sameMoment(sentAt, other.sentAt);
}

}  // namespace lyrette
