#pragma once

#include <optional>

#include <QString>

#include "core/data/models/json_fwd.h"

namespace lyrette {

class Media;

// Keys that every letter form shares (thread letters and library entries).
namespace letterfields {

// "replyTo": an object with a required text "shareId" and an optional "mediaName"; any value
// that is not an object is no reply target.
void readReplyTo(const Json& letter, std::optional<QString>& shareId,
                 std::optional<QString>& mediaName);
// Written only with a share id.
void putReplyTo(Json& letter, const std::optional<QString>& shareId,
                const std::optional<QString>& mediaName);
// The media envelope's keys, merged into the letter object.
void putMedia(Json& letter, const Media& media);

}  // namespace letterfields

}  // namespace lyrette
