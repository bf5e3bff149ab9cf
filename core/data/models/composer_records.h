#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/data/models/correspondent_ref.h"
#include "core/data/models/json_fwd.h"
#include "core/data/models/media.h"
#include "core/data/models/pending_invite.h"
#include "core/data/models/vibe.h"

namespace lyrette {

// One saved letter in progress. Drafts are compared by the text of their JSON, so toJson
// writes every key, null included, in a fixed order.
struct ComposerDraft {
  std::optional<Media> media{};
  std::optional<Vibe> vibe{};
  QString note{};
  QStringList recipientIds{};  // a set in insertion order
  bool selfSelected = false;
  bool newPersonSelected = false;

  static ComposerDraft fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const ComposerDraft&) const = default;
};

// The body of one send.
struct ComposerSubmission {
  std::optional<QString> mediaId{};
  std::optional<QString> mediaUrl{};  // a link for the server to resolve instead
  QStringList recipientIds{};         // in the order of choice
  bool toSelf = false;
  bool toNewPerson = false;  // also make an invite link for someone new
  std::optional<Vibe> vibe{};
  std::optional<QString> note{};
  std::optional<QString> replyToShareId{};
  std::optional<QString> originShareId{};  // the letter forwarded

  static ComposerSubmission fromJson(const Json& json);
  // "recipientIds", "toSelf" and "toNewPerson" are always written.
  Json toJson() const;

  bool operator==(const ComposerSubmission&) const = default;
};

// The answer to a send.
struct SendResult {
  QStringList shareIds{};                 // the letters created, in the order made
  std::optional<PendingInvite> invite{};  // made for someone new

  static SendResult fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const SendResult&) const = default;
};

// An earlier send of the same music item.
struct PreviousSend {
  CorrespondentRef recipient{};
  QDateTime sentAt{};  // local once read

  static PreviousSend fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const PreviousSend& other) const;
};

}  // namespace lyrette
