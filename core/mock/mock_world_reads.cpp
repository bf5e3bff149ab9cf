#include "core/mock/mock_world.h"

#include <algorithm>

#include <QUrl>

#include "core/data/models/json_fields.h"
#include "core/mock/mock_catalog.h"
#include "core/utils/fuzzy_match.h"

namespace lyrette {

namespace {

constexpr qsizetype kArrivalsPerRead = 2;
constexpr int kRootSteps = 32;
constexpr qsizetype kPeopleWithText = 6;
constexpr qsizetype kPeopleWithoutText = 3;
constexpr qsizetype kArtists = 6;
constexpr int kRecentPlayMinutes = 20;

// What the simulated friends say, used in turn.
MockOutboxReaction cannedReaction(qint64 n, const QDateTime& at) {
  switch (n % 3) {
    case 0:
      return {Reaction::good, QStringLiteral("Finally listened - great pick!"), std::nullopt, at};
    case 1:
      return {Reaction::fire, std::nullopt, std::nullopt, at};
    default:
      return {Reaction::skip, QStringLiteral("Need a second pass on this one"), std::nullopt, at};
  }
}

CorrespondentEvent eventOf(CorrespondentEventKind kind, const Media& media, const QDateTime& at) {
  return {kind, media.core().name, media.kind(), std::nullopt, at};
}

// Counts by key, remembering the order of first appearance.
template <typename Value>
class Tally {
 public:
  void add(const QString& key, const Value& value) {
    const auto found = _index.constFind(key);
    if (found != _index.cend()) {
      ++_entries[*found].count;
      return;
    }
    _index.insert(key, _entries.size());
    _entries.push_back({value, 1});
  }
  // Highest count first, equal counts in order of first appearance.
  QList<Value> top(qsizetype limit) const {
    auto ordered = _entries;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Entry& a, const Entry& b) { return a.count > b.count; });
    QList<Value> values;
    for (const Entry& entry : ordered) {
      if (values.size() >= limit) break;
      values << entry.value;
    }
    return values;
  }

 private:
  struct Entry {
    Value value;
    int count = 0;
  };
  QList<Entry> _entries;
  QHash<QString, qsizetype> _index;
};

QString artistKey(const QString& artist) {
  return FuzzyMatch::fold(artist);  // lower case with "ё" read as "е"
}

}  // namespace

ReadMarks MockWorld::readMarks() {
  _libraryShelfSimulationArmed = true;
  _mailReactionSimulationArmed = true;
  _friendsJoinSimulationArmed = true;
  return ReadMarks(_libraryRead, _conversationRead);
}

CorrespondentsResponse MockWorld::correspondents() {
  if (_friendsJoinSimulationArmed) {
    _friendsJoinSimulationArmed = false;
    if (!_pendingInvites.isEmpty()) {
      if (const auto joiner = _takeNextJoiner()) _consumePendingInvite(0, *joiner);
    }
  }
  if (_mailReactionSimulationArmed) {
    _mailReactionSimulationArmed = false;
    _reactToOldestLetter();
  }

  CorrespondentsResponse response;
  for (const MockFriend& f : _friendsDirectory) {
    if (!isBlocked(f.id)) response.friends << _buildCorrespondent(f);
  }
  // Every friend's row has a last event: at least the day they became friends.
  std::stable_sort(response.friends.begin(), response.friends.end(),
                   [](const Correspondent& a, const Correspondent& b) {
                     return a.lastEvent->timestamp > b.lastEvent->timestamp;
                   });
  response.self = _buildSelfCorrespondent();
  return response;
}

Correspondent MockWorld::_buildCorrespondent(const MockFriend& friendRecord) const {
  Correspondent row;
  row.id = friendRecord.id;
  row.username = friendRecord.username;
  row.name = friendRecord.name;
  row.avatarUrl = MockCatalog::avatarFor(friendRecord.id);
  row.becameFriendsAt = friendRecord.becameFriendsAt;
  row.isPinned = _pinnedCorrespondentIds.contains(friendRecord.id);

  QList<CorrespondentEvent> events;
  const MockOutboxLetter* unseen = nullptr;
  for (const MockOutboxLetter& letter : _outbox) {
    if (letter.sentTo.id != friendRecord.id) continue;
    ++row.stats.sentCount;
    if (!letter.friendReaction) {
      ++row.waitingCount;
      continue;
    }
    ++row.stats.reactionsCount;
    CorrespondentEvent event = eventOf(CorrespondentEventKind::reacted, _snapshot(letter.track),
                                       letter.friendReaction->at);
    event.reaction = letter.friendReaction->reaction;
    events << event;
    if (_reactionUnread(letter) &&
        (!unseen || letter.friendReaction->at > unseen->friendReaction->at)) {
      unseen = &letter;
    }
  }
  for (const LibraryShare& letter : _libraryShares) {
    if (letter.from.id != friendRecord.id) continue;
    ++row.stats.receivedCount;
    events << eventOf(letter.replyTo ? CorrespondentEventKind::repliedWithTrack
                                     : CorrespondentEventKind::sentYouTrack,
                      _snapshot(letter.media), letter.receivedAt);
    if (!letter.archived && !_letterSeen(letter)) ++row.unreadCount;
  }
  events << CorrespondentEvent{CorrespondentEventKind::joined, std::nullopt, std::nullopt,
                               std::nullopt, friendRecord.becameFriendsAt};
  row.lastEvent = events[*_latest(events, [](const CorrespondentEvent& e) { return e.timestamp; })];
  if (unseen) row.unseenReaction = UnseenReaction{unseen->friendReaction->reaction, unseen->id};

  row.isNew =
      row.unreadCount > 0 || row.unseenReaction ||
      (row.lastEvent->kind == CorrespondentEventKind::joined && !conversationRead(friendRecord.id));
  return row;
}

Correspondent MockWorld::_buildSelfCorrespondent() const {
  Correspondent row;
  row.id = kMockMe;
  row.username = _me.username;
  row.name = QStringLiteral("You");
  row.isSelf = true;
  row.becameFriendsAt = QDateTime::fromMSecsSinceEpoch(0);
  QList<CorrespondentEvent> events;
  for (const LibraryShare& letter : _libraryShares) {
    if (letter.from.id != kMockMe) continue;
    events << eventOf(CorrespondentEventKind::sentYouTrack, _snapshot(letter.media),
                      letter.receivedAt);
  }
  if (const auto latest =
          _latest(events, [](const CorrespondentEvent& e) { return e.timestamp; })) {
    row.lastEvent = events[*latest];
  }
  row.stats.sentCount = int(events.size());
  return row;
}

QList<ConversationItem> MockWorld::conversation(const QString& id) const {
  QList<ConversationItem> items;
  if (isBlocked(id)) return items;
  const ReplyParents parents = _replyParents();
  if (id == kMockMe) {
    for (const LibraryShare& letter : _libraryShares) {
      if (letter.from.id == kMockMe)
        items << _conversationItem(letter, ConversationDirection::sent, parents);
    }
  } else {
    for (const MockOutboxLetter& letter : _outbox) {
      if (letter.sentTo.id == id) items << _conversationItem(letter, parents);
    }
    for (const LibraryShare& letter : _libraryShares) {
      if (letter.from.id == id) {
        items << _conversationItem(letter, ConversationDirection::received, parents);
      }
    }
  }
  std::stable_sort(
      items.begin(), items.end(),
      [](const ConversationItem& a, const ConversationItem& b) { return a.seq > b.seq; });
  return items;
}

ConversationItem MockWorld::_conversationItem(const MockOutboxLetter& letter,
                                              const ReplyParents& parents) const {
  ConversationItem item;
  item.id = letter.id;
  item.direction = ConversationDirection::sent;
  item.media = _snapshot(letter.track);
  item.timestamp = letter.sentAt;
  item.vibe = letter.vibe;
  item.note = letter.yourMessage;
  item.noteRemoved = letter.noteRemoved;
  if (letter.friendReaction) {
    item.reaction = letter.friendReaction->reaction;
    item.reactionMessage = letter.friendReaction->message;
    item.reactionMessageRemoved = letter.friendReaction->messageRemoved;
  }
  item.replyToShareId = letter.replyToShareId;
  item.replyToMediaName = letter.replyMediaName;
  item.rootId = _rootIn(letter.id, parents);
  item.seq = int(pairSeqOf(letter.id));
  item.reactionUnread = _reactionUnread(letter);
  return item;
}

ConversationItem MockWorld::_conversationItem(const LibraryShare& letter,
                                              ConversationDirection direction,
                                              const ReplyParents& parents) const {
  ConversationItem item;
  item.id = letter.id;
  item.direction = direction;
  item.media = _snapshot(letter.media);
  item.timestamp = letter.receivedAt;
  item.vibe = letter.vibe;
  item.note = letter.note;
  item.noteRemoved = letter.noteRemoved;
  item.reaction = letter.reaction;
  item.reactionMessage = letter.reactionMessage;
  item.reactionMessageRemoved = letter.reactionMessageRemoved;
  if (letter.replyTo) {
    item.replyToShareId = letter.replyTo->shareId;
    item.replyToMediaName = letter.replyTo->mediaName;
  }
  item.rootId = _rootIn(letter.id, parents);
  item.seq = int(pairSeqOf(letter.id));
  item.inboxSeq = int(librarySeqOf(letter.id));
  return item;
}

MockWorld::ReplyParents MockWorld::_replyParents() const {
  ReplyParents parents;
  for (const LibraryShare& letter : _libraryShares) {
    if (letter.replyTo && !parents.contains(letter.id)) {
      parents.insert(letter.id, letter.replyTo->shareId);
    }
  }
  for (const MockOutboxLetter& letter : _outbox) {
    if (letter.replyToShareId && !parents.contains(letter.id)) {
      parents.insert(letter.id, *letter.replyToShareId);
    }
  }
  return parents;
}

std::optional<QString> MockWorld::_rootOf(const QString& letterId) const {
  return _rootIn(letterId, _replyParents());
}

std::optional<QString> MockWorld::_rootIn(const QString& letterId, const ReplyParents& parents) {
  auto parent = parents.constFind(letterId);
  if (parent == parents.cend()) return std::nullopt;
  QString root = *parent;
  // Bounded, so that a cycle of answers cannot hang the read.
  for (int step = 0; step < kRootSteps; ++step) {
    parent = parents.constFind(root);
    if (parent == parents.cend()) break;
    root = *parent;
  }
  return root;
}

void MockWorld::_deliverSimulatedArrivals() {
  const QDateTime now = _clock.now();
  for (qsizetype delivered = 0;
       delivered < kArrivalsPerRead && _librarySimulatedIndex < _librarySimulatedShares.size();
       ++delivered) {
    const LibraryShare arrival =
        _librarySimulatedShares[_librarySimulatedIndex++].copyWith({.receivedAt = now});
    _libraryShares.prepend(arrival);
    _deliverToInbox(arrival);
  }
}

QList<LibraryShare> MockWorld::library(const LibraryQuery& query) {
  if (_libraryShelfSimulationArmed) {
    _libraryShelfSimulationArmed = false;
    _deliverSimulatedArrivals();
  }
  _sweepAutoArchive();

  // A search runs on every keystroke: cheap checks first, nothing copied before it matches,
  // search texts folded once per letter, and the sort moves small records, not letters.
  const QStringList words = LibraryQuery::searchWords(query.searchText);
  struct Hit {
    qint64 seq;
    const LibraryShare* letter;
    qsizetype changedMedia;  // index into changedMedia, or -1 when the item reads as stored
  };
  std::vector<Hit> hits;
  hits.reserve(std::size_t(_libraryShares.size()));
  QList<Media> changedMedia;
  for (const LibraryShare& letter : _libraryShares) {
    if (letter.archived != query.archived || isBlocked(letter.from.id)) continue;
    // The snapshot changes only the item, so the other filters can go first.
    if (!query.passes(letter, LibrarySuggestionKind::artists)) continue;
    std::optional<Media> changed = _snapshotChange(letter.media);
    const MediaCore& item = changed ? changed->core() : letter.media.core();
    if (!query.passesArtists(item)) continue;
    if (!words.isEmpty() &&
        !LibraryQuery::containsAll(_foldedSearchText(letter.id, item, letter.from), words)) {
      continue;
    }
    qsizetype index = -1;
    if (changed) {
      index = changedMedia.size();
      changedMedia << std::move(*changed);
    }
    hits.push_back({librarySeqOf(letter.id), &letter, index});
  }
  std::stable_sort(hits.begin(), hits.end(),
                   [](const Hit& a, const Hit& b) { return a.seq < b.seq; });
  if (query.descending) std::reverse(hits.begin(), hits.end());

  QList<LibraryShare> letters;
  letters.reserve(qsizetype(hits.size()));
  for (const Hit& hit : hits) {
    LibraryShare& shown = letters.emplace_back(*hit.letter);
    shown.seq = hit.seq;
    shown.pairSeq = pairSeqOf(shown.id);
    if (hit.changedMedia >= 0) shown.media = changedMedia[hit.changedMedia];
  }
  return letters;
}

const QString& MockWorld::_foldedSearchText(const QString& letterId, const MediaCore& item,
                                            const CorrespondentRef& sender) const {
  // Checked field by field, so that a hit builds no string.
  FoldedSearchText& cached = _foldedSearchTexts[letterId];
  if (cached.folded.isNull() || cached.name != item.name || cached.artist != item.artistName ||
      cached.sender != sender.name) {
    cached = {item.name, item.artistName, sender.name,
              FuzzyMatch::fold(LibraryQuery::haystackOf(item, sender))};
  }
  return cached.folded;
}

Json MockWorld::librarySuggestions(const LibraryQuery& query) {
  const QList<LibraryShare> letters = library(LibraryQuery{.archived = query.archived});
  const QStringList words = LibraryQuery::searchWords(query.searchText);
  const bool hasText = !words.isEmpty();
  QStringList chosenArtists;
  for (const QString& artist : query.artists) chosenArtists << artistKey(artist);

  Tally<CorrespondentRef> people;
  Tally<QString> artists;
  Tally<Vibe> vibes;
  Tally<LibraryListenFilter> statuses;
  for (const LibraryShare& letter : letters) {
    const CorrespondentRef& sender = letter.from;
    if (sender.id != kMockMe && !sender.deleted && sender.name && !sender.name->isEmpty() &&
        !query.senders.contains(sender.id) &&
        LibraryQuery::foldedContainsAll(*sender.name, words) &&
        query.passes(letter, LibrarySuggestionKind::people)) {
      people.add(sender.id, CorrespondentRef{sender.id, sender.name, sender.avatarUrl, false});
    }
    const auto& artist = letter.media.core().artistName;
    if (hasText && artist && !artist->isEmpty() &&
        LibraryQuery::foldedContainsAll(*artist, words) &&
        !chosenArtists.contains(artistKey(*artist)) &&
        query.passes(letter, LibrarySuggestionKind::artists)) {
      artists.add(artistKey(*artist), *artist);
    }
    if (letter.vibe && !query.vibes.contains(*letter.vibe) &&
        query.passes(letter, LibrarySuggestionKind::vibes)) {
      vibes.add(enumNameText(*letter.vibe), *letter.vibe);
    }
    if (!query.status && query.passes(letter, LibrarySuggestionKind::statuses)) {
      // Not played is never proposed.
      const std::pair<LibraryStatusFilter, LibraryListenFilter> proposed[] = {
          {LibraryStatusFilter::fresh, LibraryListenFilter::fresh},
          {LibraryStatusFilter::noReaction, LibraryListenFilter::noReaction},
          {LibraryStatusFilter::reacted, LibraryListenFilter::reacted},
      };
      for (const auto& [status, name] : proposed) {
        if (meetsStatus(letter, status)) statuses.add(enumNameText(name), name);
      }
    }
  }

  LibrarySuggestions suggestions;
  suggestions.people = people.top(hasText ? kPeopleWithText : kPeopleWithoutText);
  suggestions.artists = artists.top(kArtists);
  suggestions.vibes = vibes.top(enumCount<Vibe>());
  suggestions.statuses = statuses.top(enumCount<LibraryListenFilter>());
  return suggestions.toJson();
}

std::optional<InvitePreview> MockWorld::previewInvite(const QString& token) const {
  if (isGoneInvite(token) || isSpentInvite(token) || _acceptedInvites.contains(token)) {
    return std::nullopt;
  }
  for (const PendingInvite& invite : _pendingInvites) {
    if (_tokenOf(invite.id) != token) continue;
    InvitePreview preview{_me.name, _me.username, invite.letter.has_value(), std::nullopt};
    if (invite.letter) preview.vibe = invite.letter->vibe;
    return preview;
  }
  if (token == QLatin1String("friend")) {
    if (_friendsDirectory.isEmpty()) return std::nullopt;
    const MockFriend& first = _friendsDirectory.first();
    return InvitePreview{first.name, first.username, false, std::nullopt};
  }
  if (_inviteJoinerPool.isEmpty()) return std::nullopt;
  const MockJoiner& next = _inviteJoinerPool.first();
  return InvitePreview{next.name, next.username, false, std::nullopt};
}

QList<BlockedUser> MockWorld::blocks() const {
  QList<BlockedUser> blocked;
  // Friends' order settles equal blocking moments.
  for (const MockFriend& f : _friendsDirectory) {
    const auto at = blockedAt(f.id);
    if (!at) continue;
    const bool listed = std::any_of(blocked.cbegin(), blocked.cend(),
                                    [&](const BlockedUser& b) { return b.id == f.id; });
    if (!listed)
      blocked << BlockedUser{f.id, f.username, f.name, MockCatalog::avatarFor(f.id), *at};
  }
  std::stable_sort(blocked.begin(), blocked.end(), [](const BlockedUser& a, const BlockedUser& b) {
    return a.blockedAt > b.blockedAt;
  });
  return blocked;
}

LastfmConnection MockWorld::lastfmConnection() const {
  if (!_lastfm) return LastfmConnection{};
  return LastfmConnection{true, _lastfm->username, _lastfm->connectedAt};
}

std::optional<QList<LastfmRecentTrack>> MockWorld::recentTracks() const {
  if (!_lastfm) return std::nullopt;
  const QDateTime now = _clock.now();
  QList<LastfmRecentTrack> plays;
  const QStringList& titles = MockCatalog::recentPlayTitles();
  for (qsizetype k = 0; k < titles.size(); ++k) {
    const Track track = MockCatalog::track(titles[k]);
    const QString artist = track.artistName.value_or(QString());
    const QString name = track.name.value_or(QString());
    LastfmRecentTrack play;
    play.trackName = name;
    play.artistName = artist;
    play.artworkUrl = track.artworkUrl;
    if (k == 0) {
      play.nowPlaying = true;
    } else {
      play.playedAt = now.addSecs(-k * kRecentPlayMinutes * 60);
    }
    play.url = kLastfmWebOrigin + QStringLiteral("/music/") +
               QString::fromLatin1(QUrl::toPercentEncoding(artist)) + QStringLiteral("/_/") +
               QString::fromLatin1(QUrl::toPercentEncoding(name));
    plays << play;
  }
  return plays;
}

std::optional<Media> MockWorld::mediaById(const QString& id) const {
  const auto full = _fullMediaById(id);
  if (!full) return std::nullopt;
  return _snapshot(*full);
}

std::optional<Media> MockWorld::_fullMediaById(const QString& id) const {
  std::optional<Media> found;
  for (const Media& media : _resolvedByUrl) {
    if (media.core().id == id) {
      found = media;
      break;
    }
  }
  if (!found) found = MockCatalog::mediaById(id);
  if (!found) {
    for (const LibraryShare& letter : _libraryShares) {
      if (letter.media.core().id == id) {
        found = letter.media;
        break;
      }
    }
  }
  if (!found) {
    for (const MockOutboxLetter& letter : _outbox) {
      if (letter.track.core().id == id) {
        found = letter.track;
        break;
      }
    }
  }
  if (!found) return std::nullopt;
  const auto link = _sourceLinkByMediaId.constFind(id);
  if (link != _sourceLinkByMediaId.cend()) return _withSourceLink(*found, *link);
  return found;
}

Media MockWorld::_withSourceLink(const Media& media, const MediaLink& link) {
  const QList<MediaLink>& own = media.core().links;
  const bool hasPlatform = media.core().linkOn(link.platformId).has_value();
  const QList<MediaLink> links = hasPlatform ? own : QList<MediaLink>{link} + own;
  if (const Album* album = media.album()) {
    return album->copyWith({.sourcePlatformId = link.platformId, .links = links});
  }
  return media.track()->copyWith({.sourcePlatformId = link.platformId, .links = links});
}

QList<PreviousSend> MockWorld::sendHistory(const QString& mediaId) const {
  QList<PreviousSend> sends;
  QHash<QString, qsizetype> position;  // recipient id → index in sends
  for (const MockOutboxLetter& letter : _outbox) {
    if (letter.awaitingInviteId || letter.track.core().id != mediaId) continue;
    const auto found = position.constFind(letter.sentTo.id);
    if (found == position.cend()) {
      position.insert(letter.sentTo.id, sends.size());
      sends << PreviousSend{letter.sentTo, letter.sentAt};
    } else if (letter.sentAt > sends[*found].sentAt) {
      sends[*found] = PreviousSend{letter.sentTo, letter.sentAt};
    }
  }
  return sends;
}

std::optional<MockJoiner> MockWorld::_takeNextJoiner() {
  if (_inviteJoinerPool.isEmpty()) return std::nullopt;
  return _inviteJoinerPool.takeFirst();
}

void MockWorld::_befriend(const MockJoiner& person) {
  _friendsDirectory << MockFriend{_clock.now(), person.id, person.name, person.username};
}

void MockWorld::_consumePendingInvite(qsizetype index, const MockJoiner& person) {
  _befriend(person);
  if (index < 0 || index >= _pendingInvites.size()) return;
  const PendingInvite invite = _pendingInvites[index].copyWith(_pendingInvites[index].used + 1);
  if (!invite.usageLimit || invite.used < *invite.usageLimit) {
    _pendingInvites[index] = invite;
  } else {
    _pendingInvites.removeAt(index);
    _spentInviteTokens.insert(_tokenOf(invite.id));
  }
  for (MockOutboxLetter& letter : _outbox) {
    if (letter.awaitingInviteId != invite.id) continue;
    letter = letter.copyWith({.sentTo = MockCatalog::refFor(person.id, person.name),
                              .awaitingInviteId = std::optional<QString>()});
    _deliverToPair(person.id, letter.id);
  }
}

std::optional<CorrespondentRef> MockWorld::_reactToOldestLetter() {
  MockOutboxLetter* oldest = nullptr;
  for (MockOutboxLetter& letter : _outbox) {
    if (letter.friendReaction || letter.awaitingInviteId || isBlocked(letter.sentTo.id)) continue;
    if (!oldest || letter.sentAt < oldest->sentAt) oldest = &letter;
  }
  if (!oldest) return std::nullopt;
  *oldest = oldest->copyWith(
      {.friendReaction = cannedReaction(_mailSimulatedReactionIndex++, _clock.now())});
  return oldest->sentTo;
}

}  // namespace lyrette
