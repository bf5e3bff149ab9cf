// The server's operations, one method each, built on the client's core calls.

#include "core/data/sources/remote/orvanta_api.h"

#include "core/data/models/json_fields.h"
#include "core/data/networking/http_factory.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/response_exceptions.h"
#include "core/utils/logging/logger.h"
#include "net_middleware/middleware_client.h"

#include <array>
#include <chrono>
#include <stdexcept>

namespace lyrette {

using namespace std::chrono_literals;
using jsonfields::text;

namespace {

const QString kGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");
const QString kPut = QStringLiteral("PUT");
const QString kPatch = QStringLiteral("PATCH");
const QString kDelete = QStringLiteral("DELETE");

// Pauses between the polls of a pending media item: seven polls, about 20 s in all.
constexpr std::array<std::chrono::milliseconds, 7> kMediaPolls{500ms, 800ms, 1s, 2s, 3s, 5s, 8s};

// A plain record reader as the client's reader type.
template <typename T>
OrvantaAPI::Reader<T> reader() {
  return [](const Json& json) { return T::fromJson(json); };
}

}  // namespace

QString OrvantaAPI::_libraryPath(const QString& path, bool archived,
                                 const LibrarySearchFilters& filters) {
  QString query =
      QStringLiteral("archived=") + (archived ? QStringLiteral("true") : QStringLiteral("false"));
  for (const auto& [key, values] : filters.toQuery()) {
    for (const QString& value : values) {
      query += u'&' + _queryComponent(key) + u'=' + _queryComponent(value);
    }
  }
  return path + u'?' + query;
}

// --- Platforms and media

QCoro::AsyncGenerator<QList<Platform>> OrvantaAPI::watchPlatforms() {
  return _watchItems(QStringLiteral("/platforms/v1"), reader<Platform>());
}

QCoro::Task<QList<Platform>> OrvantaAPI::getPlatforms() {
  // Leaving this scope stops listening, so the network answer after a cached one is not awaited.
  auto stream = watchPlatforms();
  auto it = co_await stream.begin();
  if (it == stream.end()) throw EmptyResponseException(kGet, QStringLiteral("/platforms/v1"));
  QList<Platform> platforms = *it;
  co_return platforms;
}

QCoro::Task<Media> OrvantaAPI::getMedia(QString mediaId) {
  return _fetch(kGet, QStringLiteral("/media/v1/") + _segment(mediaId), reader<Media>(),
                std::nullopt, true);
}

QCoro::Task<Media> OrvantaAPI::resolveMediaUrl(QString url) {
  return _fetch(kPost, QStringLiteral("/media/v1/resolve"), reader<Media>(),
                Json{{"url", text(url.trimmed())}});
}

QCoro::AsyncGenerator<QList<PreviousSend>> OrvantaAPI::watchMediaSends(QString mediaId) {
  return _watchItems(QStringLiteral("/media/v1/") + _segment(mediaId) + QStringLiteral("/sends"),
                     reader<PreviousSend>());
}

QCoro::Task<QList<TrackSearchResult>> OrvantaAPI::searchTracks(QString query) {
  const Reader<QList<TrackSearchResult>> firstPage = [](const Json& json) {
    return _itemsOf(json, reader<TrackSearchResult>());
  };
  return _fetch(kGet, QStringLiteral("/tracks/v1/search?q=") + _queryComponent(query.trimmed()),
                firstPage, std::nullopt, true);
}

QCoro::Task<Media> OrvantaAPI::awaitMediaReady(Media media, std::function<bool()> abandoned) {
  if (media.core().status != MediaStatus::pending) co_return media;
  const QString id = media.core().id;
  for (const auto pause : kMediaPolls) {
    co_await _clock.sleep(pause);
    if (abandoned && abandoned()) {
      logDebug(QStringLiteral("[OrvantaAPI] Media ") + id + QStringLiteral(" polling abandoned"));
      co_return media;
    }
    auto polling = getMedia(id);
    media = co_await std::move(polling);
    if (media.core().status != MediaStatus::pending) co_return media;
  }
  logWarning(QStringLiteral("[OrvantaAPI] Media ") + id +
             QStringLiteral(" still pending after polling"));
  co_return media;
}

// --- Mail, blocks and read marks

QCoro::AsyncGenerator<CorrespondentsResponse> OrvantaAPI::watchCorrespondents(bool fresh) {
  const QString path = QStringLiteral("/mail/v2/correspondents");
  auto lists = _watchItems(path, reader<Correspondent>(), fresh);
  auto it = co_await lists.begin();
  while (it != lists.end()) {
    // A list without the user's own row is an unreadable answer like any other.
    std::optional<CorrespondentsResponse> response;
    try {
      response = CorrespondentsResponse::fromItems(*it);
    } catch (...) {
      _readFailed(std::current_exception(), kGet, path);
    }
    co_yield *response;
    co_await ++it;
  }
}

QCoro::AsyncGenerator<QList<ConversationItem>> OrvantaAPI::watchConversation(
    QString correspondentId, bool fresh) {
  return _watchItems(QStringLiteral("/mail/v2/correspondents/") + _segment(correspondentId) +
                         QStringLiteral("/shares"),
                     reader<ConversationItem>(), fresh);
}

QCoro::Task<void> OrvantaAPI::setCorrespondentPinned(QString correspondentId, bool pinned) {
  auto task = _call(kPatch, QStringLiteral("/mail/v2/correspondents/") + _segment(correspondentId),
                    Json{{"pinned", pinned}});
  co_await std::move(task);
}

QCoro::AsyncGenerator<QList<BlockedUser>> OrvantaAPI::watchBlocks() {
  return _watchItems(QStringLiteral("/mail/v1/blocks"), reader<BlockedUser>());
}

QCoro::Task<BlockedUser> OrvantaAPI::blockUser(QString userId) {
  return _fetch(kPost, QStringLiteral("/mail/v1/blocks"), reader<BlockedUser>(),
                Json{{"userId", text(userId)}});
}

QCoro::Task<void> OrvantaAPI::unblockUser(QString userId) {
  auto task = _call(kDelete, QStringLiteral("/mail/v1/blocks/") + _segment(userId));
  co_await std::move(task);
}

QCoro::AsyncGenerator<ReadMarks> OrvantaAPI::watchReadMarks(bool fresh) {
  return _watchObject(QStringLiteral("/reads/v1"), reader<ReadMarks>(), fresh);
}

QCoro::Task<SeqRanges> OrvantaAPI::readLibrary(SeqRanges ranges) {
  return _writeSeen(QStringLiteral("/reads/v1/library"), std::move(ranges));
}

QCoro::Task<SeqRanges> OrvantaAPI::readConversation(QString correspondentId, SeqRanges ranges,
                                                    QStringList reactionsSeen) {
  const QString path = QStringLiteral("/reads/v1/conversations/") + _segment(correspondentId);
  Json extra = Json::object();
  if (!reactionsSeen.isEmpty()) {
    Json ids = Json::array();
    for (const QString& id : reactionsSeen) ids.push_back(text(id));
    extra["reactionsSeen"] = std::move(ids);
  }
  return _writeSeen(path, std::move(ranges), std::move(extra));
}

// --- Letters and library

QCoro::Task<SendResult> OrvantaAPI::sendShares(ComposerSubmission submission) {
  auto task =
      _fetch(kPost, QStringLiteral("/shares/v2"), reader<SendResult>(), submission.toJson());
  SendResult result = co_await std::move(task);
  logInfo(QStringLiteral("[OrvantaAPI] Sent %1 shares").arg(result.shareIds.size()));
  co_return result;
}

QCoro::Task<LibraryShare> OrvantaAPI::updateShare(QString shareId, std::optional<bool> archived,
                                                  std::optional<bool> listened) {
  Json body = Json::object();
  if (archived) body["archived"] = *archived;
  if (listened) body["listened"] = *listened;
  return _fetch(kPatch, QStringLiteral("/shares/v2/") + _segment(shareId), reader<LibraryShare>(),
                std::move(body));
}

QCoro::Task<LibraryShare> OrvantaAPI::reactToShare(QString shareId, Reaction reaction,
                                                   std::optional<QString> message) {
  Json body = Json::object();
  body["reaction"] = jsonfields::token(reaction);
  jsonfields::putOptional(body, "message", message);
  return _fetch(kPut,
                QStringLiteral("/shares/v2/") + _segment(shareId) + QStringLiteral("/reaction"),
                reader<LibraryShare>(), std::move(body));
}

QCoro::Task<LibraryShare> OrvantaAPI::resetShareReaction(QString shareId) {
  return _fetch(kDelete,
                QStringLiteral("/shares/v2/") + _segment(shareId) + QStringLiteral("/reaction"),
                reader<LibraryShare>());
}

QCoro::AsyncGenerator<QList<LibraryShare>> OrvantaAPI::watchLibrary(
    bool archived, std::optional<LibrarySearchFilters> filters, bool fresh) {
  return _watchItems(_libraryPath(QStringLiteral("/library/v2/shares"), archived,
                                  filters.value_or(LibrarySearchFilters{})),
                     reader<LibraryShare>(), fresh);
}

QCoro::AsyncGenerator<LibrarySuggestions> OrvantaAPI::watchLibrarySuggestions(
    bool archived, LibrarySearchFilters filters, QString query) {
  const QString trimmed = query.trimmed();
  filters.q = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
  return _watchObject(_libraryPath(QStringLiteral("/library/v2/suggestions"), archived, filters),
                      reader<LibrarySuggestions>());
}

// --- Invites

QCoro::AsyncGenerator<QList<PendingInvite>> OrvantaAPI::watchPendingInvites(bool fresh) {
  return _watchItems(QStringLiteral("/invites/v1"), reader<PendingInvite>(), fresh);
}

QCoro::Task<PendingInvite> OrvantaAPI::createInvite(std::optional<QString> label,
                                                    std::optional<int> usageLimit) {
  Json body = Json::object();
  jsonfields::putOptional(body, "label", label);
  body["usageLimit"] = usageLimit ? Json(*usageLimit) : Json(nullptr);
  auto task =
      _fetch(kPost, QStringLiteral("/invites/v1"), reader<PendingInvite>(), std::move(body));
  PendingInvite invite = co_await std::move(task);
  logInfo(QStringLiteral("[OrvantaAPI] Invite created: ") + invite.id);
  co_return invite;
}

QCoro::Task<void> OrvantaAPI::revokeInvite(QString inviteId) {
  auto task = _call(kDelete, QStringLiteral("/invites/v1/") + _segment(inviteId));
  co_await std::move(task);
  logInfo(QStringLiteral("[OrvantaAPI] Invite revoked: ") + inviteId);
}

QCoro::Task<std::optional<InvitePreview>> OrvantaAPI::previewInvite(QString token) {
  // The token travels in the path, which logs and error texts shorten to its first characters.
  auto task = _fetch(kGet, QStringLiteral("/invites/v1/preview/") + _segment(token),
                     reader<InvitePreview>(), std::nullopt, true);
  try {
    InvitePreview preview = co_await std::move(task);
    co_return preview;
  } catch (const ApiError& error) {
    if (error.code() != ApiErrorCode::notFound) throw;
  }
  co_return std::nullopt;
}

QCoro::Task<AcceptedInvite> OrvantaAPI::acceptInvite(QString token) {
  auto task = _fetch(kPost, QStringLiteral("/invites/v1/accept"), reader<AcceptedInvite>(),
                     Json{{"token", text(token)}});
  AcceptedInvite accepted = co_await std::move(task);
  logInfo(QStringLiteral("[OrvantaAPI] Invite accepted"));
  co_return accepted;
}

// --- Account, profile, Last.fm, push and moderation

QCoro::Task<IntrospectResponse> OrvantaAPI::authIntrospect() {
  return _fetch(kPost, QStringLiteral("/auth/v1/introspect"), reader<IntrospectResponse>());
}

QCoro::Task<void> OrvantaAPI::authRegister() {
  auto task = _call(kPost, QStringLiteral("/auth/v1/register"));
  co_await std::move(task);
  logInfo(QStringLiteral("[OrvantaAPI] User registered successfully"));
}

QCoro::Task<IntrospectResponse> OrvantaAPI::authIntrospectWithAutoRegister() {
  // A coroutine cannot wait inside a handler: registration follows the try statement.
  try {
    auto first = authIntrospect();
    IntrospectResponse known = co_await std::move(first);
    co_return known;
  } catch (const ApiError& error) {
    if (error.code() != ApiErrorCode::userNotRegistered) throw;
  }
  logInfo(QStringLiteral("[OrvantaAPI] User not registered, registering..."));
  auto registration = authRegister();
  co_await std::move(registration);
  auto second = authIntrospect();
  IntrospectResponse registered = co_await std::move(second);
  co_return registered;
}

QCoro::Task<std::optional<UserProfile>> OrvantaAPI::updateProfile(UpdateProfileRequest request) {
  const QString path = QStringLiteral("/users/v1");
  auto task = _call(kPatch, path, request.toJson());
  std::optional<Json> answer = co_await std::move(task);
  logInfo(QStringLiteral("[OrvantaAPI] Profile updated successfully"));
  if (!answer) co_return std::nullopt;
  co_return _parse(*answer, reader<UserProfile>(), kPatch, path);
}

QCoro::Task<void> OrvantaAPI::deleteAccount() {
  auto task = _call(kDelete, QStringLiteral("/users/v1"));
  co_await std::move(task);
  logInfo(QStringLiteral("[OrvantaAPI] Account deleted"));
}

QCoro::Task<AvatarUploadUrl> OrvantaAPI::getAvatarUploadUrl() {
  return _fetch(kPost, QStringLiteral("/files/v1/avatars/upload-url"), reader<AvatarUploadUrl>(),
                Json{{"contentType", "image/jpeg"}});
}

QCoro::Task<void> OrvantaAPI::uploadAvatarToPresignedUrl(QByteArray imageBytes, QString url) {
  // The address comes from the server's answer: any scheme but https could write a local file
  // or leave the machine unencrypted.
  const QUrl target(url, QUrl::StrictMode);
  if (!target.isValid() || target.scheme() != u"https" || target.host().isEmpty()) {
    throw std::invalid_argument("url: an avatar is uploaded to an https address only");
  }
  logDebug(QStringLiteral("[OrvantaAPI] Uploading avatar to presigned URL"));
  std::unique_ptr<netmw::MiddlewareClient> client = _http->transfer();
  std::exception_ptr failure;
  try {
    netmw::HttpHeaders headers;
    headers.set("Content-Type", "image/jpeg");
    auto task = client->put(target, headers, std::move(imageBytes));
    co_await std::move(task);
  } catch (...) {
    failure = std::current_exception();
  }
  client->close();
  if (failure) std::rethrow_exception(failure);
  logInfo(QStringLiteral("[OrvantaAPI] Avatar uploaded successfully"));
}

QCoro::AsyncGenerator<LastfmConnection> OrvantaAPI::watchLastfmConnection() {
  return _watchObject(QStringLiteral("/lastfm/v1/connection"), reader<LastfmConnection>());
}

QCoro::AsyncGenerator<QList<LastfmRecentTrack>> OrvantaAPI::watchLastfmRecentTracks() {
  return _watchItems(QStringLiteral("/lastfm/v1/recent-tracks"), reader<LastfmRecentTrack>());
}

QCoro::Task<QUrl> OrvantaAPI::startLastfmAuth() {
  const Reader<QUrl> authUrl = [](const Json& json) {
    const QUrl url(jsonfields::requiredString(json, "authUrl"), QUrl::StrictMode);
    if (!url.isValid()) throw JsonReadError("authUrl", "not a URI");
    return url;
  };
  return _fetch(kPost, QStringLiteral("/lastfm/v1/auth/start"), authUrl);
}

QCoro::Task<LastfmConnection> OrvantaAPI::completeLastfmAuth() {
  return _fetch(kPost, QStringLiteral("/lastfm/v1/auth/complete"), reader<LastfmConnection>());
}

QCoro::Task<void> OrvantaAPI::disconnectLastfm() {
  auto task = _call(kDelete, QStringLiteral("/lastfm/v1/connection"));
  co_await std::move(task);
  logInfo(QStringLiteral("[OrvantaAPI] Last.fm disconnected"));
}

QCoro::Task<void> OrvantaAPI::registerFcmToken(QString platform, QString token) {
  auto task = _call(kPost, QStringLiteral("/notifications/v1/fcm-token"),
                    Json{{"token", text(token)}, {"platform", text(platform)}});
  co_await std::move(task);
  logInfo(QStringLiteral("[OrvantaAPI] FCM token registered successfully"));
}

QCoro::Task<void> OrvantaAPI::deleteFcmToken(QString token) {
  auto task =
      _call(kDelete, QStringLiteral("/notifications/v1/fcm-token"), Json{{"token", text(token)}});
  co_await std::move(task);
  logInfo(QStringLiteral("[OrvantaAPI] FCM token deleted successfully"));
}

QCoro::Task<ModerationReport> OrvantaAPI::reportContent(ReportTargetKind kind, ReportReason reason,
                                                        QString targetId) {
  Json target = Json::object();
  target["kind"] = jsonfields::token(kind);
  target["id"] = text(targetId);
  Json body = Json::object();
  body["target"] = std::move(target);
  body["reason"] = jsonfields::token(reason);
  return _fetch(kPost, QStringLiteral("/moderation/v1/reports"), reader<ModerationReport>(),
                std::move(body));
}

}  // namespace lyrette
