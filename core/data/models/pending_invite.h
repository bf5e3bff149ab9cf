#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

#include "core/data/models/media.h"
#include "core/data/models/vibe.h"

namespace lyrette {

// The letter an invite carries to whoever accepts it.
struct InviteLetter {
  Media media{Track{}};
  std::optional<QString> note{};
  std::optional<Vibe> vibe{};

  bool operator==(const InviteLetter&) const = default;
};

// One of the user's open invite links.
struct PendingInvite {
  QString id{};
  QString link{};
  QDateTime createdAt{};
  std::optional<QString> label{};
  std::optional<int> usageLimit{};  // none: unlimited
  int used = 0;
  std::optional<InviteLetter> letter{};

  PendingInvite copyWith(int newUsed) const {
    PendingInvite copy = *this;
    copy.used = newUsed;
    return copy;
  }

  bool operator==(const PendingInvite& other) const;
};

}  // namespace lyrette
