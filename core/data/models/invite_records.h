#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "core/data/models/correspondent_ref.h"
#include "core/data/models/json_fwd.h"
#include "core/data/models/media.h"
#include "core/data/models/vibe.h"

namespace lyrette {

// The letter an invite carries; its item is always a track.
struct InviteLetter {
  Track track{};
  std::optional<QString> note{};
  std::optional<Vibe> vibe{};

  static InviteLetter fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const InviteLetter&) const = default;
};

// One of the user's own invite links.
struct PendingInvite {
  QString id{};
  QString link{};
  QDateTime createdAt{};             // local; the epoch start when the server gives none
  std::optional<QString> label{};    // private: never shown to the guest
  std::optional<int> usageLimit{};   // none: unlimited
  int used = 0;
  std::optional<InviteLetter> letter{};

  static PendingInvite fromJson(const Json& json);
  Json toJson() const;
  // Only the join count ever changes.
  PendingInvite copyWith(int newUsed) const;

  bool operator==(const PendingInvite& other) const;
};

// Someone else's invite as the guest sees it before accepting.
struct InvitePreview {
  QString ownerName{};  // may be empty
  QString ownerUsername{};
  bool hasLetter = false;
  std::optional<Vibe> vibe{};

  QString ownerDisplayName() const;

  static InvitePreview fromJson(const Json& json);
  // "letter" is always present: null without a letter.
  Json toJson() const;

  bool operator==(const InvitePreview&) const = default;
};

// The answer to accepting an invite.
struct AcceptedInvite {
  CorrespondentRef owner{};    // now a friend of the guest
  bool alreadyAccepted = false;  // the owner was already a friend

  static AcceptedInvite fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const AcceptedInvite&) const = default;
};

std::size_t qHash(const PendingInvite& invite, std::size_t seed = 0);

}  // namespace lyrette
