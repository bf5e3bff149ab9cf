#include <algorithm>
#include <stdexcept>

#include <QUrl>

#include "core/data/models/invite_link.h"
#include "core/mock/mock_catalog.h"
#include "core/mock/mock_origin.h"
#include "core/mock/mock_world.h"
#include "core/utils/logging/logger.h"

namespace lyrette {

namespace {

// How long a link being resolved stays pending.
constexpr qint64 kResolveSeconds = 4;
constexpr qint64 kAvatarMaxBytes = 5 * 1024 * 1024;

bool within(qint64 number, qint64 lo, qint64 hi) {
  return number >= lo && number <= hi;
}

}  // namespace

const QStringList& mockAvatarContentTypes() {
  static const QStringList types = {QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                    QStringLiteral("image/webp")};
  return types;
}

// ---- Reading marks ----

SeqRanges MockWorld::_normalizedSeen(const SeqRanges& current, const SeqRanges& incoming,
                                     qint64 last,
                                     const std::function<bool(qint64, qint64)>& holdsUnread) {
  SeqRanges merged = current.unionWith(incoming.clampedTo(last));
  // Numbers the user cannot have as new never keep a gap open.
  std::vector<SeqRange> filled;
  for (const SeqRange& gap : merged.gapsUpTo(last)) {
    if (!holdsUnread(gap.lo, gap.hi)) filled.push_back(gap);
  }
  if (!filled.empty()) merged = merged.unionWith(SeqRanges(std::move(filled)));
  return merged.capped();
}

void MockWorld::_setConversationRead(const QString& conversationId, const SeqRanges& marks) {
  for (auto& [id, ranges] : _conversationRead) {
    if (id == conversationId) {
      ranges = marks;
      return;
    }
  }
  _conversationRead.emplace_back(conversationId, marks);
}

SeqRanges MockWorld::readLibrary(const SeqRanges& ranges) {
  const auto holdsUnread = [this](qint64 lo, qint64 hi) {
    return std::any_of(_libraryShares.cbegin(), _libraryShares.cend(), [&](const auto& letter) {
      if (!within(librarySeqOf(letter.id), lo, hi) || !_canBeNew(letter)) return false;
      const auto marks = conversationRead(_pairOf(letter));
      return !marks || !marks->contains(pairSeqOf(letter.id));
    });
  };
  _libraryRead = _normalizedSeen(_libraryRead, ranges, _inboxLastSeq, holdsUnread);
  return _libraryRead;
}

std::optional<SeqRanges> MockWorld::readConversation(const QString& id, const SeqRanges& ranges,
                                                     const QStringList& seenReactionShareIds) {
  const bool self = id == kMockMe;
  if (!self && !isFriend(id)) return std::nullopt;

  const auto holdsUnread = [&](qint64 lo, qint64 hi) {
    // The user's own letters are never new.
    if (self) return false;
    return std::any_of(_libraryShares.cbegin(), _libraryShares.cend(), [&](const auto& letter) {
      return _pairOf(letter) == id && within(pairSeqOf(letter.id), lo, hi) && _canBeNew(letter) &&
             !_libraryRead.contains(librarySeqOf(letter.id));
    });
  };
  const SeqRanges marks = _normalizedSeen(conversationRead(id).value_or(SeqRanges()), ranges,
                                          lastPairSeq(id), holdsUnread);
  _setConversationRead(id, marks);

  for (const auto& letter : _outbox) {
    if (letter.sentTo.id == id && letter.friendReaction &&
        seenReactionShareIds.contains(letter.id)) {
      _reactionSeenAt.insert(letter.id, letter.friendReaction->at);
    }
  }
  return marks;
}

// ---- Letters ----

std::optional<Media> MockWorld::submissionMedia(const ComposerSubmission& submission) {
  if (submission.mediaId) {
    if (auto media = _fullMediaById(*submission.mediaId)) return media;
  }
  if (submission.mediaUrl) {
    if (const auto resolved = resolveMediaUrl(*submission.mediaUrl)) {
      return _fullMediaById(resolved->core().id);
    }
  }
  return std::nullopt;
}

SendResult MockWorld::sendFromComposer(const ComposerSubmission& submission, const Media& media) {
  const QDateTime now = _clock.now();

  std::optional<ReplyReference> replyTo;
  if (submission.replyToShareId) {
    const QString& answered = *submission.replyToShareId;
    std::optional<QString> name;
    const auto sentIt = std::find_if(_outbox.cbegin(), _outbox.cend(),
                                     [&](const auto& letter) { return letter.id == answered; });
    if (sentIt != _outbox.cend()) {
      name = _snapshot(sentIt->track).core().name;
    } else {
      const auto libIt = std::find_if(_libraryShares.cbegin(), _libraryShares.cend(),
                                      [&](const auto& letter) { return letter.id == answered; });
      if (libIt != _libraryShares.cend()) name = _snapshot(libIt->media).core().name;
    }
    replyTo = ReplyReference{answered, name};
  }

  SendResult result;
  if (submission.toSelf) {
    LibraryShare own;
    own.id = _nextComposedLetterId(true);
    own.media = media;
    own.from = CorrespondentRef{kMockMe, QStringLiteral("You"), std::nullopt, false};
    own.receivedAt = now;
    own.note = submission.note;
    own.vibe = submission.vibe;
    own.replyTo = replyTo;
    _libraryShares.prepend(own);
    _deliverToInbox(own);
    result.shareIds << own.id;
  }

  for (const QString& recipientId : submission.recipientIds) {
    const auto recipient = _friend(recipientId);
    MockOutboxLetter letter;
    letter.id = _nextComposedLetterId(false);
    letter.track = media;
    letter.sentTo = CorrespondentRef{recipientId, recipient ? recipient->name : QString(),
                                     MockCatalog::avatarFor(recipientId), false};
    letter.sentAt = now;
    letter.yourMessage = submission.note;
    letter.vibe = submission.vibe;
    if (replyTo) {
      letter.replyToShareId = replyTo->shareId;
      letter.replyMediaName = replyTo->mediaName;
    }
    _outbox.prepend(letter);
    _deliverToPair(recipientId, letter.id);
    result.shareIds << letter.id;
  }

  if (submission.toNewPerson) {
    const InviteLetter letter{media, submission.note, submission.vibe};
    result.invite = _openInvite(now, letter, std::nullopt, std::nullopt, std::nullopt);
    result.shareIds << _waitingLetterIdOf(result.invite->id);
  }

  logInfo(QStringLiteral("[MockWorld] Composer sent %1 shares").arg(result.shareIds.size()));
  return result;
}

namespace {

LibraryShare* libraryLetter(QList<LibraryShare>& letters, const QString& id) {
  const auto it = std::find_if(letters.begin(), letters.end(),
                               [&](const LibraryShare& letter) { return letter.id == id; });
  return it == letters.end() ? nullptr : &*it;
}

}  // namespace

std::optional<LibraryShare> MockWorld::putReaction(const QString& letterId, Reaction reaction,
                                                   const std::optional<QString>& message) {
  LibraryShare* letter = libraryLetter(_libraryShares, letterId);
  if (!letter) return std::nullopt;
  const QDateTime now = _clock.now();
  *letter = letter->copyWith({.reaction = reaction,
                              .reactionMessage = message,
                              .reactionMessageRemoved = std::nullopt,
                              .reactedAt = now});
  // A reaction makes a letter archived by hand subject to automatic archiving again.
  _handDecided.remove(letterId);
  _armAutoArchive(letterId, now);
  _sweepAutoArchive();
  return _withMediaSnapshot(*libraryLetter(_libraryShares, letterId));
}

std::optional<LibraryShare> MockWorld::deleteReaction(const QString& letterId) {
  LibraryShare* letter = libraryLetter(_libraryShares, letterId);
  if (!letter) return std::nullopt;
  _autoArchiveAt.remove(letterId);
  *letter = letter->copyWith({.reaction = std::nullopt,
                              .reactionMessage = std::nullopt,
                              .reactionMessageRemoved = std::nullopt,
                              .reactedAt = std::nullopt});
  return _withMediaSnapshot(*letter);
}

std::optional<LibraryShare> MockWorld::updateShare(const QString& letterId,
                                                   std::optional<bool> archived,
                                                   std::optional<bool> listened) {
  LibraryShare* letter = libraryLetter(_libraryShares, letterId);
  if (!letter) return std::nullopt;
  if (archived) {
    // Decided by hand: never archived automatically until the next reaction.
    _autoArchiveAt.remove(letterId);
    _handDecided.insert(letterId);
    *letter = letter->copyWith({.archived = *archived});
  }
  if (listened) *letter = letter->copyWith({.listened = *listened});
  return _withMediaSnapshot(*letter);
}

std::optional<Correspondent> MockWorld::setPinned(const QString& id, bool pinned) {
  const auto person = _friend(id);
  if (!person || isBlocked(id)) return std::nullopt;
  if (pinned) {
    _pinnedCorrespondentIds.insert(id);
  } else {
    _pinnedCorrespondentIds.remove(id);
  }
  return _buildCorrespondent(*person);
}

// ---- Blocks and reports ----

MockBlockOutcome MockWorld::block(const QString& id) {
  if (!_friend(id)) return {.notFound = true};
  if (isBlocked(id)) return {.alreadyBlocked = true};
  _blockedAt.insert(id, _clock.now());
  _pinnedCorrespondentIds.remove(id);
  MockBlockOutcome outcome;
  for (const BlockedUser& blocked : blocks()) {
    if (blocked.id == id) outcome.blocked = blocked;
  }
  return outcome;
}

bool MockWorld::unblock(const QString& id) {
  // A pin removed by blocking stays removed.
  return _blockedAt.remove(id) > 0;
}

std::optional<ModerationReport> MockWorld::report(const QString& targetId, ReportTargetKind kind,
                                                  ReportReason reason) {
  if (kind == ReportTargetKind::user) {
    if (!_friend(targetId)) return std::nullopt;
  } else {
    const bool inLibrary = libraryLetter(_libraryShares, targetId) != nullptr;
    const bool sent = std::any_of(_outbox.cbegin(), _outbox.cend(),
                                  [&](const auto& letter) { return letter.id == targetId; });
    if (!inLibrary && !sent) return std::nullopt;
  }
  return ModerationReport{_nextReportId(), ReportTarget{kind, targetId}, reason, _clock.now()};
}

// ---- Invites ----

PendingInvite MockWorld::_openInvite(const QDateTime& at, const std::optional<InviteLetter>& letter,
                                     const std::optional<QString>& label,
                                     std::optional<int> usageLimit,
                                     const std::optional<InviteLetter>& inviteLetter) {
  PendingInvite invite;
  invite.id = _nextInviteId();
  invite.link = InviteLink::fromToken(_tokenOf(invite.id)).value().uri().toString();
  invite.createdAt = at;
  invite.label = label;
  invite.usageLimit = usageLimit;
  invite.letter = inviteLetter;
  _pendingInvites << invite;

  if (letter) {
    MockOutboxLetter waiting;
    waiting.id = _waitingLetterIdOf(invite.id);
    waiting.track = _fullMediaById(letter->media.core().id).value_or(letter->media);
    waiting.sentTo = CorrespondentRef{invite.id, label.value_or(QString()), std::nullopt, false};
    waiting.sentAt = at;
    waiting.yourMessage = letter->note;
    waiting.vibe = letter->vibe;
    // No conversation number until someone accepts the invite.
    waiting.awaitingInviteId = invite.id;
    _outbox.prepend(waiting);
  }
  return invite;
}

PendingInvite MockWorld::createInvite(const std::optional<QString>& label,
                                      const std::optional<InviteLetter>& letter,
                                      std::optional<int> usageLimit) {
  PendingInvite invite = _openInvite(_clock.now(), letter, label, usageLimit, letter);
  logInfo(QStringLiteral("[MockWorld] Invite created: ") + invite.id);
  return invite;
}

std::optional<InviteLetter> MockWorld::resolveInviteLetter(const QString& url,
                                                           const std::optional<QString>& note) {
  const QString trimmed = url.trimmed();
  if (MockCatalog::isAlbumUrl(trimmed)) return std::nullopt;
  auto media = resolveMediaUrl(trimmed);
  if (!media) return std::nullopt;
  static const QList<Vibe> vibes = {Vibe::tenderness, Vibe::tension, Vibe::peacefulness, Vibe::joy};
  return InviteLetter{std::move(*media), note, MockCatalog::stablePick(vibes, trimmed)};
}

bool MockWorld::revokeInvite(const QString& id) {
  const auto it = std::find_if(_pendingInvites.begin(), _pendingInvites.end(),
                               [&](const PendingInvite& invite) { return invite.id == id; });
  if (it == _pendingInvites.end()) return false;
  _pendingInvites.erase(it);
  _outbox.removeIf([&](const MockOutboxLetter& letter) { return letter.awaitingInviteId == id; });
  _goneInviteTokens.insert(_tokenOf(id));
  logInfo(QStringLiteral("[MockWorld] Invite revoked: ") + id);
  return true;
}

std::optional<MockInviteAcceptance> MockWorld::acceptInvite(const QString& token) {
  if (const auto before = _acceptedInvites.constFind(token); before != _acceptedInvites.cend()) {
    return MockInviteAcceptance{before->id, before->name, true};
  }
  if (token == QLatin1String("friend") && !_friendsDirectory.isEmpty()) {
    const MockFriend& first = _friendsDirectory.first();
    return MockInviteAcceptance{first.id, first.name, true};
  }
  const auto joiner = _takeNextJoiner();
  if (!joiner) {
    logWarning(QStringLiteral("[MockWorld] Accept invite: joiner pool exhausted"));
    return std::nullopt;
  }
  const auto own = std::find_if(_pendingInvites.cbegin(), _pendingInvites.cend(),
                                [&](const auto& invite) { return _tokenOf(invite.id) == token; });
  if (own != _pendingInvites.cend()) {
    _consumePendingInvite(own - _pendingInvites.cbegin(), *joiner);
  } else {
    _befriend(*joiner);
    _acceptedInvites.insert(token, AcceptedInviteFriend{joiner->id, joiner->name});
  }
  logInfo(QStringLiteral("[MockWorld] Invite accepted: %1 is now a friend").arg(joiner->name));
  return MockInviteAcceptance{joiner->id, joiner->name, false};
}

// ---- Music links ----

std::optional<Media> MockWorld::resolveMediaUrl(const QString& url) {
  const QString trimmed = url.trimmed();
  const auto platform = MockCatalog::detectPlatformFromUrl(trimmed);
  if (!platform) return std::nullopt;
  const QUrl parsed(trimmed, QUrl::StrictMode);
  const QString scheme = parsed.scheme();
  if (!parsed.isValid() || parsed.host().isEmpty() ||
      (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
    return std::nullopt;
  }
  const bool albumLink = MockCatalog::isAlbumUrl(trimmed);
  if (albumLink && *platform == QLatin1String("YOUTUBE_MUSIC")) return std::nullopt;
  if (const auto own = MockCatalog::mediaByOwnUrl(trimmed)) {
    return _resolveOwn(*own, *platform, trimmed);
  }
  return _resolveForeign(*platform, trimmed, albumLink);
}

Media MockWorld::_resolveOwn(const Media& item, const QString& platform, const QString& url) {
  const QString id = item.core().id;
  const QDateTime readyAt = _clock.now().addSecs(kResolveSeconds);
  if (_failedMediaIds.remove(id)) _readyAt.insert(id, readyAt);

  const auto carries = [&](const Media& media) { return media.core().id == id; };
  const bool carried = std::any_of(_libraryShares.cbegin(), _libraryShares.cend(),
                                   [&](const auto& letter) { return carries(letter.media); }) ||
                       std::any_of(_outbox.cbegin(), _outbox.cend(),
                                   [&](const auto& letter) { return carries(letter.track); });
  if (!_sourceLinkByMediaId.contains(id) && !carried) {
    const MediaLink link = _sourceLink(item, platform, url);
    _sourceLinkByMediaId.insert(id, link);
    _readyAt.insert(id, readyAt);
    return _snapshot(_withSourceLink(item, link));
  }
  // mediaById finds every catalogue item; the fallback is never reached.
  return mediaById(id).value_or(_snapshot(item));
}

Media MockWorld::_resolveForeign(const QString& platform, const QString& url, bool albumLink) {
  const QDateTime readyAt = _clock.now().addSecs(kResolveSeconds);
  if (const auto known = _resolvedByUrl.constFind(url); known != _resolvedByUrl.cend()) {
    const Media item = *known;
    // A retry of a failing link succeeds after the resolving time.
    if (_failedMediaIds.remove(item.core().id)) _readyAt.insert(item.core().id, readyAt);
    return _snapshot(item);
  }

  Media made = albumLink ? Media(MockCatalog::album(
                               MockCatalog::stablePick(MockCatalog::foreignAlbumNames(), url)))
                         : Media(MockCatalog::track(
                               MockCatalog::stablePick(MockCatalog::foreignTrackTitles(), url)));
  const QString id = _madeUpIdFor(made.core().id);
  if (const Album* album = made.album()) {
    made = album->copyWith({.id = id});
  } else {
    made = made.track()->copyWith({.id = id});
  }
  made = _withSourceLink(made, _sourceLink(made, platform, url));
  _resolvedByUrl.insert(url, made);

  if (url.contains(QLatin1String("broken"))) {
    _failedMediaIds.insert(id);
  } else {
    _readyAt.insert(id, readyAt);
  }
  return _snapshot(made);
}

MediaLink MockWorld::_sourceLink(const Media& item, const QString& platform, const QString& url) {
  const MediaCore& core = item.core();
  if (auto own = core.linkOn(platform)) return *own;
  const Track* track = item.track();
  return MediaLink{platform,        url,
                   core.name,       core.artistName,
                   core.artworkUrl, track ? track->durationSeconds : std::nullopt};
}

// ---- Profile and avatar ----

UserProfile MockWorld::updateProfile(const MockProfileUpdate& update) {
  UserProfile::Changes changes;
  if (update.username) {
    changes.username = *update.username;
    changes.usernameRemoved = std::nullopt;
  }
  if (update.name) {
    changes.name = *update.name;
    changes.nameRemoved = std::nullopt;
  }
  if (update.avatarUrl.isGiven()) {
    changes.avatarUrl = update.avatarUrl.valueOr(std::nullopt).value_or(defaultAvatarUrl());
    changes.avatarRemoved = std::nullopt;
  }
  if (update.primaryPlatformId) changes.primaryPlatformId = update.primaryPlatformId;
  const bool hoursGiven = update.libraryAutoArchiveAfterHours.isGiven();
  if (hoursGiven) {
    changes.libraryAutoArchiveAfterHours =
        update.libraryAutoArchiveAfterHours.valueOr(std::nullopt);
  }
  if (update.locale) changes.locale = update.locale;
  if (update.timeZone) changes.timeZone = update.timeZone;
  if (update.notifications) {
    const NotificationPreferences current = _me.notifications.value_or(NotificationPreferences{
        NotificationDelivery::instant, NotificationDelivery::instant, NotificationDelivery::instant,
        NotificationPreferences::kDefaultDigestHour});
    changes.notifications = update.notifications->applyTo(current);
  }
  changes.updatedAt = _clock.now();
  _me = _me.copyWith(changes);
  if (hoursGiven) _rearmAutoArchive();
  return _me;
}

bool MockWorld::isUsernameTaken(const QString& username) const {
  if (username.compare(_me.username, Qt::CaseInsensitive) == 0) return false;
  // Would-be friends of the joiner pool do not count.
  return std::any_of(_friendsDirectory.cbegin(), _friendsDirectory.cend(), [&](const auto& f) {
    return f.username.compare(username, Qt::CaseInsensitive) == 0;
  });
}

QString MockWorld::defaultAvatarUrl() const {
  return MockOrigin::url() + QStringLiteral("/files/users/defaults/avatars/") + _me.id +
         QStringLiteral(".png");
}

MockAvatarSlot MockWorld::avatarUploadSlot(const QString& contentType) {
  const QString n = _nextUploadSlot();
  const QString extension = contentType == QLatin1String("image/png")    ? QStringLiteral(".png")
                            : contentType == QLatin1String("image/webp") ? QStringLiteral(".webp")
                                                                         : QStringLiteral(".jpg");
  MockAvatarSlot slot;
  slot.objectKey = QStringLiteral("users/") + _me.id + QStringLiteral("/avatars/") + n + extension;
  slot.objectUrl = MockOrigin::url() + QStringLiteral("/files/") + slot.objectKey;
  slot.uploadUrl = MockOrigin::url() + QStringLiteral("/uploads/avatars/") + n;
  _uploads.insert(n, MockAvatarUpload{slot.objectUrl, std::nullopt, 0});
  return slot;
}

bool MockWorld::receiveAvatarUpload(const QString& slot, const QString& contentType, qint64 size) {
  const auto it = _uploads.find(slot);
  if (it == _uploads.end()) return false;
  it->contentType = contentType;
  it->size = size;
  return true;
}

std::optional<MockAvatarUpload> MockWorld::upload(const QString& slot) const {
  const auto it = _uploads.constFind(slot);
  if (it == _uploads.cend()) return std::nullopt;
  return *it;
}

std::optional<QString> MockWorld::avatarObjection(const QString& url) const {
  if (url == defaultAvatarUrl()) return std::nullopt;
  const auto slot = std::find_if(_uploads.cbegin(), _uploads.cend(),
                                 [&](const MockAvatarUpload& upload) { return upload.url == url; });
  if (slot == _uploads.cend()) {
    return QStringLiteral(
        "avatarUrl must point to an avatar uploaded via POST /files/v1/avatars/upload-url");
  }
  if (!slot->contentType) return QStringLiteral("Avatar has not been uploaded yet");
  if (!mockAvatarContentTypes().contains(*slot->contentType)) {
    return QStringLiteral("Avatar must be one of %1, got %2")
        .arg(mockAvatarContentTypes().join(QStringLiteral(", ")), *slot->contentType);
  }
  if (slot->size > kAvatarMaxBytes) {
    return QStringLiteral("Avatar must not exceed %1 bytes").arg(kAvatarMaxBytes);
  }
  return std::nullopt;
}

// ---- Account ----

void MockWorld::deleteAccount() {
  // In place: the same world object, so the app root is not rebuilt.
  _seed(MockSeeds::of(MockScenario::newcomer, _clock.now()));
  _deleted = true;
}

void MockWorld::registerAgain() {
  if (!_deleted) return;
  _seed(MockSeeds::of(MockScenario::newcomer, _clock.now()));
  _deleted = false;
}

void MockWorld::addFcmToken(const QString& token) {
  _fcmTokens.insert(token);
}

void MockWorld::removeFcmToken(const QString& token) {
  _fcmTokens.remove(token);
}

// ---- Last.fm ----

QString MockWorld::startLastfmAuth() {
  _lastfmPending = true;
  _lastfmChecked = false;
  return QString(kLastfmWebOrigin) + QStringLiteral("/api/auth/?api_key=mock&token=") +
         _nextLastfmToken();
}

MockLastfmCompletion MockWorld::completeLastfmAuth() {
  if (!_lastfmPending) return MockLastfmCompletion::notStarted;
  if (!_lastfmChecked) {
    // The first poll finds the approval still open.
    _lastfmChecked = true;
    return MockLastfmCompletion::pending;
  }
  _lastfmPending = false;
  _lastfmChecked = false;
  _lastfm = LastfmLink{_clock.now(), _me.username};
  return MockLastfmCompletion::connected;
}

void MockWorld::disconnectLastfm() {
  _lastfm.reset();
  _lastfmPending = false;
  _lastfmChecked = false;
}

void MockWorld::setLastfmConnected(bool connected) {
  _lastfmPending = false;
  _lastfmChecked = false;
  if (connected) {
    _lastfm = LastfmLink{_clock.now(), _me.username};
  } else {
    _lastfm.reset();
  }
}

// ---- Developer events ----

std::optional<LibraryShare> MockWorld::receiveFromAFriend() {
  QList<MockFriend> senders;
  for (const auto& f : _friendsDirectory) {
    if (!isBlocked(f.id)) senders << f;
  }
  if (senders.isEmpty()) return std::nullopt;
  const qint64 k = _demoLetters++;
  // The sender changes every second letter, the track every letter.
  const MockFriend& sender = senders.at((k / 2) % senders.size());
  const QStringList& names = MockCatalog::trackNames();
  return receiveLetter(sender.id, names.at(k % names.size()));
}

LibraryShare MockWorld::receiveLetter(const QString& friendId, const QString& trackName) {
  const auto sender = _friend(friendId);
  if (!sender) throw std::invalid_argument("receiveLetter needs a friend's id");
  LibraryShare letter;
  letter.id = _nextInboxLetterId();
  letter.media = MockCatalog::track(trackName);
  letter.from = MockCatalog::refFor(sender->id, sender->name);
  letter.receivedAt = _clock.now();
  _libraryShares.prepend(letter);
  _deliverToInbox(letter);
  return _withMediaSnapshot(letter);
}

}  // namespace lyrette
