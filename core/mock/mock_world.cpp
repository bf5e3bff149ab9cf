#include "core/mock/mock_world.h"

#include <algorithm>

namespace lyrette {

namespace {

// The four people who accept the user's invites, taken from the front.
QList<MockJoiner> joinerPool() {
  return {
      {QStringLiteral("user-kai"), QStringLiteral("Kai"), QStringLiteral("kai.w")},
      {QStringLiteral("user-lena"), QStringLiteral("Lena"), QStringLiteral("lena_p")},
      {QStringLiteral("user-felix"), QStringLiteral("Felix"), QStringLiteral("felix.o")},
      {QStringLiteral("user-mira"), QStringLiteral("Mira"), QStringLiteral("mira_s")},
  };
}

struct Dated {
  QDateTime at;
  QString id;
};

// By time, ties by id in text order.
void sortByTimeThenId(std::vector<Dated>& letters) {
  std::stable_sort(letters.begin(), letters.end(), [](const Dated& a, const Dated& b) {
    if (a.at != b.at) return a.at < b.at;
    return a.id < b.id;
  });
}

}  // namespace

MockWorld::MockWorld(MockScenario scenario, const Clock& clock) : _clock(clock) {
  _seed(MockSeeds::of(scenario, _clock.now()));
}

void MockWorld::_seed(const MockSeeds& seeds) {
  const QDateTime now = _clock.now();
  _me = seeds.me;
  _friendsDirectory = seeds.friends;
  _outbox = seeds.outbox;
  _libraryShares = seeds.library;
  _librarySimulatedShares = seeds.simulatedShares;

  _blockedAt.clear();
  for (const QString& id : seeds.blockedIds) _blockedAt.insert(id, now.addDays(-5));

  _readyAt.clear();
  for (const QString& id : seeds.pendingMediaIds) _readyAt.insert(id, MockSeeds::never());
  _failedMediaIds = seeds.failedMediaIds;

  _lastfm.reset();
  if (seeds.lastfmUsername) _lastfm = LastfmLink{now.addDays(-40), *seeds.lastfmUsername};
  _lastfmPending = false;
  _lastfmChecked = false;
  _lastfmTokenSequence = 0;

  _fcmTokens.clear();
  _uploads.clear();
  _uploadSequence = 0;
  _pendingInvites.clear();
  _inviteSequence = 0;
  _acceptedInvites.clear();
  _sourceLinkByMediaId.clear();
  _resolvedByUrl.clear();
  _pinnedCorrespondentIds.clear();
  _autoArchiveAt.clear();
  _handDecided.clear();
  _reportSequence = 0;
  _composerSequence = 0;

  // These two literal tokens always answer as a vanished and as a used-up invite.
  _goneInviteTokens = {QStringLiteral("gone")};
  _spentInviteTokens = {QStringLiteral("spent")};

  _inviteJoinerPool = joinerPool();

  _libraryShelfSimulationArmed = false;
  _mailReactionSimulationArmed = false;
  _friendsJoinSimulationArmed = false;
  _librarySimulatedIndex = 0;
  _mailSimulatedReactionIndex = 0;
  _demoLetters = 0;

  _rearmAutoArchive();
  _numberSeeded();
  _seedMarks(seeds.mailLastVisitedAt);
}

std::optional<QString> MockWorld::_pairOfSent(const MockOutboxLetter& letter) {
  if (letter.awaitingInviteId) return std::nullopt;
  return letter.sentTo.id;
}

void MockWorld::_numberSeeded() {
  _inboxSeq.clear();
  _pairSeq.clear();
  _inboxLastSeq = 0;
  _pairLastSeq.clear();

  std::vector<Dated> library;
  for (const auto& letter : _libraryShares) library.push_back({letter.receivedAt, letter.id});
  sortByTimeThenId(library);
  for (const auto& letter : library) _inboxSeq.insert(letter.id, ++_inboxLastSeq);

  // Conversations in the order first met; both directions share one count.
  QStringList order;
  QHash<QString, std::vector<Dated>> conversations;
  auto add = [&](const QString& conversation, Dated letter) {
    if (!conversations.contains(conversation)) order << conversation;
    conversations[conversation].push_back(std::move(letter));
  };
  for (const auto& letter : _libraryShares) add(_pairOf(letter), {letter.receivedAt, letter.id});
  for (const auto& letter : _outbox) {
    if (const auto pair = _pairOfSent(letter)) add(*pair, {letter.sentAt, letter.id});
  }
  for (const QString& conversation : order) {
    auto& letters = conversations[conversation];
    sortByTimeThenId(letters);
    qint64 last = 0;
    for (const auto& letter : letters) _pairSeq.insert(letter.id, ++last);
    _pairLastSeq.insert(conversation, last);
  }
}

void MockWorld::_seedMarks(const QDateTime& cutOff) {
  qint64 libraryHigh = 0;
  for (const auto& letter : _libraryShares) {
    if (letter.receivedAt <= cutOff) libraryHigh = std::max(libraryHigh, librarySeqOf(letter.id));
  }
  _libraryRead = libraryHigh > 0 ? SeqRanges::span(1, libraryHigh) : SeqRanges();

  auto highestSeen = [&](const QString& conversation) {
    qint64 high = 0;
    for (const auto& letter : _libraryShares) {
      if (_pairOf(letter) == conversation && letter.receivedAt <= cutOff) {
        high = std::max(high, pairSeqOf(letter.id));
      }
    }
    for (const auto& letter : _outbox) {
      if (_pairOfSent(letter) == conversation && letter.sentAt <= cutOff) {
        high = std::max(high, pairSeqOf(letter.id));
      }
    }
    return high > 0 ? SeqRanges::span(1, high) : SeqRanges();
  };
  _conversationRead.clear();
  _conversationRead.emplace_back(kMockMe, highestSeen(kMockMe));
  // Friends who came later have never read their conversation.
  for (const auto& f : _friendsDirectory) {
    if (f.becameFriendsAt <= cutOff) _conversationRead.emplace_back(f.id, highestSeen(f.id));
  }

  _reactionSeenAt.clear();
  for (const auto& letter : _outbox) {
    if (letter.friendReaction && letter.friendReaction->at <= cutOff) {
      _reactionSeenAt.insert(letter.id, letter.friendReaction->at);
    }
  }
}

std::optional<MockFriend> MockWorld::_friend(const QString& id) const {
  for (const auto& f : _friendsDirectory) {
    if (f.id == id) return f;
  }
  return std::nullopt;
}

bool MockWorld::isBlocked(const QString& id) const {
  return _blockedAt.contains(id);
}

bool MockWorld::isFriend(const QString& id) const {
  return !isBlocked(id) && _friend(id);
}

QString MockWorld::_pairOf(const LibraryShare& letter) {
  // The user's letters to themself come from "me", which is also their conversation.
  return letter.from.id;
}

QString MockWorld::_tokenOf(const QString& inviteId) {
  return QStringLiteral("mock-") + inviteId;
}

void MockWorld::_deliverToInbox(const LibraryShare& letter) {
  _inboxSeq.insert(letter.id, ++_inboxLastSeq);
  _deliverToPair(_pairOf(letter), letter.id);
}

void MockWorld::_deliverToPair(const QString& conversationId, const QString& letterId) {
  const qint64 next = _pairLastSeq.value(conversationId, 0) + 1;
  _pairLastSeq.insert(conversationId, next);
  _pairSeq.insert(letterId, next);
}

LibraryShare MockWorld::_numbered(const LibraryShare& letter) const {
  return letter.copyWith({.seq = librarySeqOf(letter.id), .pairSeq = pairSeqOf(letter.id)});
}

Media MockWorld::_snapshot(const Media& media) const {
  return _snapshotChange(media).value_or(media);
}

std::optional<Media> MockWorld::_snapshotChange(const Media& media) const {
  const QString& id = media.core().id;
  if (_failedMediaIds.contains(id)) return _bare(media, MediaStatus::failed);
  const auto ready = _readyAt.constFind(id);
  if (ready != _readyAt.cend() && _clock.now() < *ready) return _bare(media, MediaStatus::pending);
  return std::nullopt;
}

Media MockWorld::_bare(const Media& media, MediaStatus status) {
  const MediaCore& core = media.core();
  auto strip = [&](MediaCore& bare) {
    bare.id = core.id;
    bare.status = status;
    bare.sourcePlatformId = core.sourcePlatformId;
    bare.trending = false;
    for (const auto& link : core.links) {
      if (link.platformId == core.sourcePlatformId) {
        bare.links << MediaLink{link.platformId, link.url, {}, {}, {}, {}};
      }
    }
  };
  if (media.kind() == MediaKind::album) {
    Album album;
    strip(album);
    return album;
  }
  Track track;
  strip(track);
  return track;
}

LibraryShare MockWorld::_withMediaSnapshot(const LibraryShare& letter) const {
  return _numbered(letter).copyWith({.media = _snapshot(letter.media)});
}

bool MockWorld::_letterSeen(const LibraryShare& letter) const {
  // A letter without a number reads as 0, which no mark holds.
  if (_libraryRead.contains(librarySeqOf(letter.id))) return true;
  const auto marks = conversationRead(_pairOf(letter));
  return marks && marks->contains(pairSeqOf(letter.id));
}

bool MockWorld::_reactionUnread(const MockOutboxLetter& letter) const {
  if (!letter.friendReaction) return false;
  const auto seen = _reactionSeenAt.constFind(letter.id);
  return seen == _reactionSeenAt.cend() || *seen < letter.friendReaction->at;
}

bool MockWorld::_canBeNew(const LibraryShare& letter) const {
  return letter.from.id != kMockMe && !letter.archived && !isBlocked(letter.from.id);
}

void MockWorld::_armAutoArchive(const QString& letterId, const QDateTime& from) {
  const auto hours = _me.libraryAutoArchiveAfterHours;
  if (!hours) {
    _autoArchiveAt.remove(letterId);
    return;
  }
  _autoArchiveAt.insert(letterId, from.addSecs(qint64(*hours) * 3600));
}

void MockWorld::_sweepAutoArchive() {
  if (_autoArchiveAt.isEmpty()) return;
  const QDateTime now = _clock.now();
  for (auto& letter : _libraryShares) {
    const auto due = _autoArchiveAt.constFind(letter.id);
    if (due == _autoArchiveAt.cend() || *due > now) continue;
    _autoArchiveAt.erase(due);
    letter = letter.copyWith({.archived = true});
  }
}

void MockWorld::_rearmAutoArchive() {
  _autoArchiveAt.clear();
  for (const auto& letter : _libraryShares) {
    if (!letter.archived && !_handDecided.contains(letter.id) && letter.reactedAt) {
      _armAutoArchive(letter.id, *letter.reactedAt);
    }
  }
}

QString MockWorld::_nextInboxLetterId() const {
  return QStringLiteral("lib-in-%1").arg(_inboxLastSeq + 1);
}

QString MockWorld::_nextComposedLetterId(bool toSelf) {
  return (toSelf ? QStringLiteral("lib-composed-%1") : QStringLiteral("sent-composed-%1"))
      .arg(++_composerSequence);
}

QString MockWorld::_nextInviteId() {
  return QStringLiteral("invite-%1").arg(++_inviteSequence);
}

QString MockWorld::_waitingLetterIdOf(const QString& inviteId) {
  return QStringLiteral("sent-") + inviteId;
}

QString MockWorld::_nextReportId() {
  return QStringLiteral("rep-%1").arg(++_reportSequence);
}

QString MockWorld::_madeUpIdFor(const QString& catalogueId) const {
  return QStringLiteral("%1-r%2").arg(catalogueId).arg(_resolvedByUrl.size() + 1);
}

QString MockWorld::_nextUploadSlot() {
  return QString::number(++_uploadSequence);
}

QString MockWorld::_nextLastfmToken() {
  return QStringLiteral("mock-%1").arg(++_lastfmTokenSequence);
}

std::optional<QDateTime> MockWorld::blockedAt(const QString& id) const {
  const auto found = _blockedAt.constFind(id);
  if (found == _blockedAt.cend()) return std::nullopt;
  return *found;
}

std::optional<QDateTime> MockWorld::readyAt(const QString& mediaId) const {
  const auto found = _readyAt.constFind(mediaId);
  if (found == _readyAt.cend()) return std::nullopt;
  return *found;
}

std::optional<QDateTime> MockWorld::autoArchiveAt(const QString& letterId) const {
  const auto found = _autoArchiveAt.constFind(letterId);
  if (found == _autoArchiveAt.cend()) return std::nullopt;
  return *found;
}

std::optional<SeqRanges> MockWorld::conversationRead(const QString& conversationId) const {
  for (const auto& [id, marks] : _conversationRead) {
    if (id == conversationId) return marks;
  }
  return std::nullopt;
}

QStringList MockWorld::readConversationIds() const {
  QStringList ids;
  for (const auto& entry : _conversationRead) ids << entry.first;
  return ids;
}

std::optional<QDateTime> MockWorld::reactionSeenAt(const QString& sentLetterId) const {
  const auto found = _reactionSeenAt.constFind(sentLetterId);
  if (found == _reactionSeenAt.cend()) return std::nullopt;
  return *found;
}

}  // namespace lyrette
