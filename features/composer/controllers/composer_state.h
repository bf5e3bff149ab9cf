#pragma once

#include "core/data/models/composer_records.h"
#include "core/data/models/correspondent.h"
#include "core/data/models/lastfm_recent_track.h"
#include "core/data/models/library_share.h"
#include "core/data/models/media.h"
#include "core/data/models/track_search_result.h"
#include "core/data/models/vibe.h"
#include "core/utils/controllers/state_type.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

namespace lyrette {

// The suggestions that match the query, before the shelf caps them.
struct ComposerMatches {
  QList<TrackSearchResult> catalog;
  QList<LibraryShare> library;
  QList<LastfmRecentTrack> recent;
};

// What the composer offers under the field.
struct ComposerShelf {
  QList<TrackSearchResult> catalog;
  QList<LibraryShare> library;
  QList<LastfmRecentTrack> recent;
};

// One letter being composed and everything offered around it. Replaced whole by its controller;
// the derived values are pure functions of the fields.
struct ComposerState {
  Q_GADGET
  QML_VALUE_TYPE(composerState)
  Q_PROPERTY(lyrette::StateTypes::StateType stateType MEMBER stateType CONSTANT)
  Q_PROPERTY(bool hasMedia READ hasMedia CONSTANT)
  Q_PROPERTY(bool mediaLocked MEMBER mediaLocked CONSTANT)
  Q_PROPERTY(bool isResolvingMedia MEMBER isResolvingMedia CONSTANT)
  Q_PROPERTY(bool selfSelected MEMBER selfSelected CONSTANT)
  Q_PROPERTY(bool newPersonSelected MEMBER newPersonSelected CONSTANT)
  Q_PROPERTY(bool recipientsLocked MEMBER recipientsLocked CONSTANT)
  Q_PROPERTY(bool invites MEMBER invites CONSTANT)
  Q_PROPERTY(QString note MEMBER note CONSTANT)
  Q_PROPERTY(QString query MEMBER query CONSTANT)
  Q_PROPERTY(bool isSubmitting MEMBER isSubmitting CONSTANT)
  Q_PROPERTY(bool sent MEMBER sent CONSTANT)
  Q_PROPERTY(bool hasData READ hasData CONSTANT)
  Q_PROPERTY(int recipientCount READ recipientCount CONSTANT)
  Q_PROPERTY(bool hasRecipient READ hasRecipient CONSTANT)
  Q_PROPERTY(bool letterReady READ letterReady CONSTANT)
  Q_PROPERTY(bool canSend READ canSend CONSTANT)
  Q_PROPERTY(bool searchMissed READ searchMissed CONSTANT)

 public:
  StateType stateType = StateType::idle;  // progress of the people list
  std::optional<Media> media{};
  bool mediaLocked = false;
  bool isResolvingMedia = false;
  QList<Correspondent> recipients{};   // ranked friends, then the user's own row
  QStringList selectedRecipientIds{};  // a set in the order chosen; may hold unknown people
  bool selfSelected = false;
  bool newPersonSelected = false;
  bool recipientsLocked = false;
  bool invites = true;  // someone new is offered
  std::optional<Vibe> vibe{};
  QString note{};  // as typed; trimmed only when sent
  std::optional<QString> replyToShareId{};
  std::optional<QString> replyToMediaName{};
  QList<LibraryShare> libraryPicks{};
  QList<PreviousSend> previousSends{};
  QString query{};  // trimmed
  bool libraryOpen = false;
  QList<TrackSearchResult> searchResults{};
  bool isSearching = false;
  bool searchSettled = false;
  QList<LastfmRecentTrack> recentTracks{};
  std::optional<QString> busyRecentUrl{};
  bool isSubmitting = false;
  bool sent = false;
  std::exception_ptr error{};  // the last failure of turning a link or a track into an item

  bool hasMedia() const { return media.has_value(); }
  bool hasData() const { return !recipients.isEmpty(); }
  int recipientCount() const;
  bool hasRecipient() const { return recipientCount() > 0; }
  bool letterReady() const;
  bool canSend() const { return letterReady() && hasRecipient(); }

  // Computed on first use and kept with this value. Read them only from a state whose fields
  // are final (the controller's current state): a copy starts without them.
  const ComposerMatches& matches() const;
  const QList<TrackSearchResult>& catalogMatches() const { return matches().catalog; }
  const QList<LibraryShare>& libraryMatches() const { return matches().library; }
  const QList<LastfmRecentTrack>& recentMatches() const { return matches().recent; }
  ComposerShelf shelf() const;
  bool searchMissed() const;

  // Every field; the chosen identifiers as a set.
  bool operator==(const ComposerState& other) const;

 private:
  // Held beside the fields; copies and assignments start empty, so a changed copy never
  // shows the matches of the value it was copied from.
  class MatchesMemo {
   public:
    MatchesMemo() = default;
    MatchesMemo(const MatchesMemo&) {}
    MatchesMemo& operator=(const MatchesMemo&) {
      value.reset();
      return *this;
    }
    mutable std::shared_ptr<const ComposerMatches> value;
  };
  MatchesMemo _matches;
};

}  // namespace lyrette
