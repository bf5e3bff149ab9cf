#pragma once

#include <optional>

#include <QString>

#include "core/data/models/correspondent_ref.h"
#include "core/data/models/json_fwd.h"
#include "core/data/models/vibe.h"

namespace lyrette {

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

std::size_t qHash(const InvitePreview& preview, std::size_t seed = 0);

// The answer to accepting an invite.
struct AcceptedInvite {
  CorrespondentRef owner{};      // now a friend of the guest
  bool alreadyAccepted = false;  // the owner was already a friend

  static AcceptedInvite fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const AcceptedInvite&) const = default;
};

std::size_t qHash(const AcceptedInvite& accepted, std::size_t seed = 0);

}  // namespace lyrette
