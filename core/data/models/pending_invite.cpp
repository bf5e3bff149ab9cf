#include "core/data/models/pending_invite.h"

#include "core/data/models/same_moment.h"

namespace lyrette {

bool PendingInvite::operator==(const PendingInvite& other) const {
  return id == other.id && link == other.link && sameMoment(createdAt, other.createdAt) &&
         label == other.label && usageLimit == other.usageLimit && used == other.used &&
         letter == other.letter;
}

}  // namespace lyrette
