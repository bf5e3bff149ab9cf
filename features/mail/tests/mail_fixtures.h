#pragma once

#include "core/data/models/correspondent.h"

#include <QDateTime>

namespace lyrette::testing {

// A friend row with the fields the mail tests vary.
inline Correspondent friendRow(const QString& id, const QString& name = {},
                               std::optional<QDateTime> lastEventAt = std::nullopt,
                               bool pinned = false) {
  Correspondent row{.id = id,
                    .username = id,
                    .name = name.isEmpty() ? id : name,
                    .becameFriendsAt = QDateTime(QDate(2025, 1, 1), QTime(9, 0))};
  if (lastEventAt) {
    row.lastEvent =
        CorrespondentEvent{.kind = CorrespondentEventKind::sentYouTrack, .timestamp = *lastEventAt};
  }
  row.isPinned = pinned;
  return row;
}

inline Correspondent selfRow() {
  return Correspondent{.id = "me",
                       .username = "me",
                       .name = "Me",
                       .isSelf = true,
                       .becameFriendsAt = QDateTime::fromMSecsSinceEpoch(0).toLocalTime()};
}

inline CorrespondentsResponse mailOf(QList<Correspondent> friends) {
  return CorrespondentsResponse{selfRow(), std::move(friends)};
}

}  // namespace lyrette::testing
