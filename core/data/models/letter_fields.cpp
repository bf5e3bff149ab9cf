#include "core/data/models/letter_fields.h"

#include "core/data/models/json_fields.h"
#include "core/data/models/media.h"

namespace lyrette::letterfields {

using namespace jsonfields;

void readReplyTo(const Json& letter, std::optional<QString>& shareId,
                 std::optional<QString>& mediaName) {
  const Json* reply = optionalValue(letter, "replyTo");
  if (!reply || !reply->is_object()) return;
  nested("replyTo", [&] {
    shareId = requiredString(*reply, "shareId");
    mediaName = optionalString(*reply, "mediaName");
  });
}

void putReplyTo(Json& letter, const std::optional<QString>& shareId,
                const std::optional<QString>& mediaName) {
  if (!shareId) return;
  Json reply = objectWithRoom(2);
  reply["shareId"] = text(*shareId);
  putOptional(reply, "mediaName", mediaName);
  letter["replyTo"] = std::move(reply);
}

void putMedia(Json& letter, const Media& media) {
  const Json envelope = media.toJson();
  for (const auto& [key, value] : envelope.items()) letter[key] = value;
}

}  // namespace lyrette::letterfields
