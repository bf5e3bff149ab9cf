#pragma once

#include <optional>

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include "core/data/models/library_share.h"
#include "core/data/models/user_profile.h"
#include "core/mock/mock_choices.h"
#include "core/mock/mock_world_records.h"
#include "core/utils/patch.h"

namespace lyrette {

// The initial state of the mock world for one scenario, with every time stated relative to
// the moment it was built.
struct MockSeeds {
  UserProfile me{};
  QList<MockFriend> friends{};
  QList<MockOutboxLetter> outbox{};
  QList<LibraryShare> library{};
  // Held back; the world delivers them in this order as simulated arrivals.
  QList<LibraryShare> simulatedShares{};
  QDateTime mailLastVisitedAt{};  // the cut-off of the first read marks
  QSet<QString> blockedIds{};
  QSet<QString> pendingMediaIds{};
  QSet<QString> failedMediaIds{};
  std::optional<QString> lastfmUsername{};

  // simulatedShares and blockedIds are always kept.
  struct Changes {
    Patch<UserProfile> me{};
    Patch<QList<MockFriend>> friends{};
    Patch<QList<MockOutboxLetter>> outbox{};
    Patch<QList<LibraryShare>> library{};
    Patch<QDateTime> mailLastVisitedAt{};
    Patch<QSet<QString>> pendingMediaIds{};
    Patch<QSet<QString>> failedMediaIds{};
    Patch<std::optional<QString>> lastfmUsername{};
  };

  // The seeds of the scenario, with now as the moment of seeding.
  static MockSeeds of(MockScenario scenario, const QDateTime& now);
  // A ready time that is never reached: 1 January 2100, 00:00 local time.
  static QDateTime never();
  // The mock account's e-mail address.
  static QString email();

  MockSeeds copyWith(const Changes& changes) const;
};

}  // namespace lyrette
