#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "core/data/models/json_fwd.h"
#include "core/data/models/media.h"
#include "core/data/models/vibe.h"

namespace lyrette {

// The letter an invite carries to whoever accepts it.
struct InviteLetter {
  Media media{Track{}};  // always a track on the wire
  std::optional<QString> note{};
  std::optional<Vibe> vibe{};

  // "track" holds the item's payload, without the kind envelope.
  static InviteLetter fromJson(const Json& json);
  Json toJson() const;

  bool operator==(const InviteLetter&) const = default;
};

std::size_t qHash(const InviteLetter& letter, std::size_t seed = 0);

// One of the user's open invite links.
struct PendingInvite {
  QString id{};
  QString link{};
  QDateTime createdAt{};            // local; the epoch start when the server gives none
  std::optional<QString> label{};   // private: never shown to the guest
  std::optional<int> usageLimit{};  // none: unlimited
  int used = 0;
  std::optional<InviteLetter> letter{};

  static PendingInvite fromJson(const Json& json);
  Json toJson() const;

  PendingInvite copyWith(int newUsed) const {
    PendingInvite copy = *this;
    copy.used = newUsed;
    return copy;
  }

  bool operator==(const PendingInvite& other) const;
};

std::size_t qHash(const PendingInvite& invite, std::size_t seed = 0);

}  // namespace lyrette
