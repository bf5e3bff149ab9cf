#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include "core/data/models/blocked_user.h"
#include "core/data/models/composer_records.h"
#include "core/data/models/conversation_item.h"
#include "core/data/models/correspondent.h"
#include "core/data/models/invite_records.h"
#include "core/data/models/json_fwd.h"
#include "core/data/models/lastfm_connection.h"
#include "core/data/models/lastfm_recent_track.h"
#include "core/data/models/library_share.h"
#include "core/data/models/moderation_report.h"
#include "core/data/models/pending_invite.h"
#include "core/data/models/read_marks.h"
#include "core/data/models/seq_ranges.h"
#include "core/data/models/user_profile.h"
#include "core/mock/mock_choices.h"
#include "core/mock/mock_library_query.h"
#include "core/mock/mock_seeds.h"
#include "core/mock/mock_world_records.h"
#include "core/mock/mock_world_writes.h"
#include "core/utils/app_clock.h"

namespace lyrette {

// The whole state of the simulated server for the one signed-in user "me". In memory only,
// single-threaded, and without timers of its own: it reads the clock only when it is asked
// something. It never raises on a missing letter, person or invite; it answers none or false.
class MockWorld {
 public:
  struct LastfmLink {
    QDateTime connectedAt{};
    QString username{};
  };
  struct AcceptedInviteFriend {
    QString id{};
    QString name{};
  };

  MockWorld(MockScenario scenario, const Clock& clock);
  MockWorld(const MockWorld&) = delete;
  MockWorld& operator=(const MockWorld&) = delete;

  // Replaces the whole state by a fresh seeding; the deleted flag is left to the caller.
  void _seed(const MockSeeds& seeds);

  // Shared rules of the world's reads and writes.
  std::optional<MockFriend> _friend(const QString& id) const;
  bool isBlocked(const QString& id) const;
  // A friend who is not blocked.
  bool isFriend(const QString& id) const;
  // The conversation of a library letter: "me" for the user's own letters, else the sender.
  static QString _pairOf(const LibraryShare& letter);
  static QString _tokenOf(const QString& inviteId);
  // Gives a new letter the next library number, then the next number of its conversation.
  void _deliverToInbox(const LibraryShare& letter);
  void _deliverToPair(const QString& conversationId, const QString& letterId);
  LibraryShare _numbered(const LibraryShare& letter) const;
  // The item as it reads now: failed, still pending, or whole.
  Media _snapshot(const Media& media) const;
  // The snapshot when it differs from the item; none when the item reads as it is.
  std::optional<Media> _snapshotChange(const Media& media) const;
  // Only what a server knows of an item it has not resolved.
  static Media _bare(const Media& media, MediaStatus status);
  LibraryShare _withMediaSnapshot(const LibraryShare& letter) const;
  // The letter's search text folded, kept per letter until its names change.
  const QString& _foldedSearchText(const QString& letterId, const MediaCore& item,
                                   const CorrespondentRef& sender) const;
  bool _letterSeen(const LibraryShare& letter) const;
  bool _reactionUnread(const MockOutboxLetter& letter) const;
  bool _canBeNew(const LibraryShare& letter) const;
  // The position of the event with the latest moment, the first of equal ones; none when empty.
  template <typename Event, typename MomentOf>
  static std::optional<qsizetype> _latest(const QList<Event>& events, MomentOf momentOf) {
    std::optional<qsizetype> latest;
    for (qsizetype i = 0; i < events.size(); ++i) {
      if (!latest || momentOf(events[i]) > momentOf(events[*latest])) latest = i;
    }
    return latest;
  }
  void _armAutoArchive(const QString& letterId, const QDateTime& from);
  void _sweepAutoArchive();
  void _rearmAutoArchive();

  // Identifiers the world makes; each counter is raised before use.
  QString _nextInboxLetterId() const;  // "lib-in-<the library number it is about to get>"
  QString _nextComposedLetterId(bool toSelf);
  QString _nextInviteId();
  static QString _waitingLetterIdOf(const QString& inviteId);
  QString _nextReportId();
  // A made-up item for a foreign link: the catalogue id, "-r" and the count of resolved links
  // including this one.
  QString _madeUpIdFor(const QString& catalogueId) const;
  QString _nextUploadSlot();
  QString _nextLastfmToken();

  // ---- Reads ----------------------------------------------------------------------------
  // What the read routes answer. Reading the read marks arms three live events; each fires at
  // the next read that would show it (mail list: an invite accepted and a friend's reaction;
  // library: up to two held-back arrivals). Nothing changes while nobody reads.

  ReadMarks readMarks();
  // Fires the armed invite acceptance and reaction first.
  CorrespondentsResponse correspondents();
  // Highest conversation number first; empty for a blocked id or one that matches nothing.
  QList<ConversationItem> conversation(const QString& id) const;
  // Delivers armed arrivals and archives what is due first.
  QList<LibraryShare> library(const LibraryQuery& query);
  // {"people": [...], "artists": [...], "vibes": [...], "statuses": [...]}
  Json librarySuggestions(const LibraryQuery& query);
  QList<PendingInvite> pendingInvites() const { return _pendingInvites; }
  std::optional<InvitePreview> previewInvite(const QString& token) const;
  bool isGoneInvite(const QString& token) const { return _goneInviteTokens.contains(token); }
  bool isSpentInvite(const QString& token) const { return _spentInviteTokens.contains(token); }
  // Latest block first; blocked ids that are no friend are left out.
  QList<BlockedUser> blocks() const;
  LastfmConnection lastfmConnection() const;
  // None while Last.fm is not connected.
  std::optional<QList<LastfmRecentTrack>> recentTracks() const;
  std::optional<Media> mediaById(const QString& id) const;
  // The latest send of the item to each recipient, recipients in the order first met.
  QList<PreviousSend> sendHistory(const QString& mediaId) const;

  // Shared with the writes and the developer tools.
  // The item in full (not through _snapshot): made-up items, the catalogue, then the letters.
  std::optional<Media> _fullMediaById(const QString& id) const;
  // The item as resolved through that link: its platform becomes the source, the link leads.
  static Media _withSourceLink(const Media& media, const MediaLink& link);
  // The person becomes a friend, the invite at that index is used once more, and the letters
  // that waited for it are delivered to the person.
  void _consumePendingInvite(qsizetype index, const MockJoiner& person);
  void _befriend(const MockJoiner& person);
  std::optional<MockJoiner> _takeNextJoiner();
  // The earliest sent letter still without reaction gets the next canned one; answers its
  // recipient, or none when no letter waits for a reaction.
  std::optional<CorrespondentRef> _reactToOldestLetter();
  // The first letter of the reply chain the letter belongs to; none when it answers nothing.
  std::optional<QString> _rootOf(const QString& letterId) const;
  // ---- End of reads ---------------------------------------------------------------------

  // What the world holds.
  const UserProfile& me() const { return _me; }
  bool deleted() const { return _deleted; }
  const QList<MockFriend>& friendsDirectory() const { return _friendsDirectory; }
  const QList<MockOutboxLetter>& outbox() const { return _outbox; }
  const QList<LibraryShare>& libraryShares() const { return _libraryShares; }
  const QList<LibraryShare>& librarySimulatedShares() const { return _librarySimulatedShares; }
  const QList<MockJoiner>& inviteJoinerPool() const { return _inviteJoinerPool; }
  const std::optional<LastfmLink>& lastfm() const { return _lastfm; }
  std::optional<QDateTime> blockedAt(const QString& id) const;
  std::optional<QDateTime> readyAt(const QString& mediaId) const;
  const QSet<QString>& failedMediaIds() const { return _failedMediaIds; }
  std::optional<QDateTime> autoArchiveAt(const QString& letterId) const;
  // Sequence numbers; 0 for a letter without one.
  qint64 librarySeqOf(const QString& letterId) const { return _inboxSeq.value(letterId, 0); }
  qint64 pairSeqOf(const QString& letterId) const { return _pairSeq.value(letterId, 0); }
  qint64 lastLibrarySeq() const { return _inboxLastSeq; }
  qint64 lastPairSeq(const QString& conversationId) const {
    return _pairLastSeq.value(conversationId, 0);
  }
  const SeqRanges& libraryRead() const { return _libraryRead; }
  // None for a conversation that has never been read.
  std::optional<SeqRanges> conversationRead(const QString& conversationId) const;
  // The conversations with read marks, in the order they were given them.
  QStringList readConversationIds() const;
  std::optional<QDateTime> reactionSeenAt(const QString& sentLetterId) const;

  // ---------------------------------------------------------------------------------------
  // Writes: what the write routes and the developer tools change. A missing target answers
  // none, false or a not-found outcome; the route turns that into its refusal.

  // Read marks. Each answers the new marks; a gap that holds no unread letter is filled too.
  SeqRanges readLibrary(const SeqRanges& ranges);
  // None for a conversation other than "me" that is no friend's or is blocked.
  std::optional<SeqRanges> readConversation(const QString& id, const SeqRanges& ranges,
                                            const QStringList& seenReactionShareIds);

  // Letters.
  // The full item a submission names by id, or by a link the world can resolve.
  std::optional<Media> submissionMedia(const ComposerSubmission& submission);
  // The route has checked that every recipient is a friend.
  SendResult sendFromComposer(const ComposerSubmission& submission, const Media& media);
  std::optional<LibraryShare> putReaction(const QString& letterId, Reaction reaction,
                                          const std::optional<QString>& message);
  std::optional<LibraryShare> deleteReaction(const QString& letterId);
  std::optional<LibraryShare> updateShare(const QString& letterId, std::optional<bool> archived,
                                          std::optional<bool> listened);
  std::optional<Correspondent> setPinned(const QString& id, bool pinned);

  // Blocks and reports.
  MockBlockOutcome block(const QString& id);
  bool unblock(const QString& id);
  // Files the report and changes nothing else.
  std::optional<ModerationReport> report(const QString& targetId, ReportTargetKind kind,
                                         ReportReason reason);

  // Invites.
  PendingInvite createInvite(const std::optional<QString>& label,
                             const std::optional<InviteLetter>& letter,
                             std::optional<int> usageLimit);
  std::optional<InviteLetter> resolveInviteLetter(const QString& url,
                                                  const std::optional<QString>& note);
  bool revokeInvite(const QString& id);
  // The route has refused gone and spent tokens before.
  std::optional<MockInviteAcceptance> acceptInvite(const QString& token);

  // Music links: a link the world cannot resolve answers none.
  std::optional<Media> resolveMediaUrl(const QString& url);

  // Profile and avatar.
  UserProfile updateProfile(const MockProfileUpdate& update);
  bool isUsernameTaken(const QString& username) const;
  // Why the avatar URL cannot be used, or none.
  std::optional<QString> avatarObjection(const QString& url) const;
  QString defaultAvatarUrl() const;
  MockAvatarSlot avatarUploadSlot(const QString& contentType);
  bool receiveAvatarUpload(const QString& slot, const QString& contentType, qint64 size);
  std::optional<MockAvatarUpload> upload(const QString& slot) const;

  // Account: both reseed in place with an empty account.
  void deleteAccount();
  void registerAgain();
  void addFcmToken(const QString& token);
  void removeFcmToken(const QString& token);
  const QSet<QString>& fcmTokens() const { return _fcmTokens; }

  // Last.fm. The approval URL, as text.
  QString startLastfmAuth();
  MockLastfmCompletion completeLastfmAuth();
  void disconnectLastfm();
  bool lastfmPending() const { return _lastfmPending; }

  // Developer tools: make things happen at once.
  void setLastfmConnected(bool connected);
  // None when every friend is blocked or there is none.
  std::optional<LibraryShare> receiveFromAFriend();
  // The friend must exist.
  LibraryShare receiveLetter(const QString& friendId, const QString& trackName);
  // ------------------------------------------------------------------------- end of Writes

 private:
  // Writes' own rules.
  // Current marks with the incoming ones up to last; gaps without an unread letter are filled;
  // at most 16 ranges. holdsUnread(lo, hi) tells whether a letter numbered lo..hi is unread.
  static SeqRanges _normalizedSeen(const SeqRanges& current, const SeqRanges& incoming, qint64 last,
                                   const std::function<bool(qint64, qint64)>& holdsUnread);
  PendingInvite _openInvite(const QDateTime& at, const std::optional<InviteLetter>& letter,
                            const std::optional<QString>& label, std::optional<int> usageLimit,
                            const std::optional<InviteLetter>& inviteLetter);
  Media _resolveOwn(const Media& item, const QString& platform, const QString& url);
  Media _resolveForeign(const QString& platform, const QString& url, bool albumLink);
  static MediaLink _sourceLink(const Media& item, const QString& platform, const QString& url);
  void _setConversationRead(const QString& conversationId, const SeqRanges& marks);

  void _numberSeeded();
  void _seedMarks(const QDateTime& cutOff);
  // The conversation of a sent letter; none while it waits for an invite.
  static std::optional<QString> _pairOfSent(const MockOutboxLetter& letter);

  // Reads.
  using ReplyParents = QHash<QString, QString>;  // letter id → the letter it answers
  Correspondent _buildCorrespondent(const MockFriend& friendRecord) const;
  Correspondent _buildSelfCorrespondent() const;
  ConversationItem _conversationItem(const MockOutboxLetter& letter,
                                     const ReplyParents& parents) const;
  ConversationItem _conversationItem(const LibraryShare& letter, ConversationDirection direction,
                                     const ReplyParents& parents) const;
  // Which letter each letter answers: a library letter's answer first, else a sent letter's.
  ReplyParents _replyParents() const;
  static std::optional<QString> _rootIn(const QString& letterId, const ReplyParents& parents);
  void _deliverSimulatedArrivals();

  const Clock& _clock;

  QList<MockOutboxLetter> _outbox;
  QList<MockFriend> _friendsDirectory;
  UserProfile _me;
  QSet<QString> _fcmTokens;
  std::optional<LastfmLink> _lastfm;
  bool _lastfmPending = false;
  bool _lastfmChecked = false;
  qint64 _lastfmTokenSequence = 0;
  QList<PendingInvite> _pendingInvites;
  QList<LibraryShare> _libraryShares;
  struct FoldedSearchText {
    std::optional<QString> name;
    std::optional<QString> artist;
    std::optional<QString> sender;
    QString folded;  // null until first folded
  };
  mutable QHash<QString, FoldedSearchText> _foldedSearchTexts;  // letter id → its search text
  QHash<QString, MediaLink> _sourceLinkByMediaId;
  QHash<QString, Media> _resolvedByUrl;
  QHash<QString, QDateTime> _readyAt;
  QSet<QString> _failedMediaIds;
  QHash<QString, QDateTime> _blockedAt;
  qint64 _reportSequence = 0;
  QSet<QString> _pinnedCorrespondentIds;
  qint64 _inviteSequence = 0;
  qint64 _composerSequence = 0;
  QHash<QString, qint64> _inboxSeq;
  qint64 _inboxLastSeq = 0;
  QHash<QString, qint64> _pairSeq;
  QHash<QString, qint64> _pairLastSeq;
  SeqRanges _libraryRead;
  // In the order conversations were given marks.
  std::vector<std::pair<QString, SeqRanges>> _conversationRead;
  QHash<QString, QDateTime> _reactionSeenAt;
  bool _libraryShelfSimulationArmed = false;
  qint64 _librarySimulatedIndex = 0;
  bool _mailReactionSimulationArmed = false;
  qint64 _mailSimulatedReactionIndex = 0;
  bool _friendsJoinSimulationArmed = false;
  qint64 _demoLetters = 0;
  QList<LibraryShare> _librarySimulatedShares;
  QList<MockJoiner> _inviteJoinerPool;
  QHash<QString, QDateTime> _autoArchiveAt;
  QSet<QString> _handDecided;
  bool _deleted = false;
  QHash<QString, MockAvatarUpload> _uploads;
  qint64 _uploadSequence = 0;
  QSet<QString> _goneInviteTokens;
  QSet<QString> _spentInviteTokens;
  QHash<QString, AcceptedInviteFriend> _acceptedInvites;
};

}  // namespace lyrette
