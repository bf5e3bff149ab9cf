#pragma once

#include "core/data/models/blocked_user.h"
#include "core/data/models/composer_records.h"
#include "core/data/models/conversation_item.h"
#include "core/data/models/correspondent.h"
#include "core/data/models/introspect_response.h"
#include "core/data/models/invite_records.h"
#include "core/data/models/json_fwd.h"
#include "core/data/models/lastfm_connection.h"
#include "core/data/models/lastfm_recent_track.h"
#include "core/data/models/library_search.h"
#include "core/data/models/library_share.h"
#include "core/data/models/media.h"
#include "core/data/models/moderation_report.h"
#include "core/data/models/pending_invite.h"
#include "core/data/models/platform.h"
#include "core/data/models/profile_records.h"
#include "core/data/models/reaction.h"
#include "core/data/models/read_marks.h"
#include "core/data/models/seq_ranges.h"
#include "core/data/models/track_search_result.h"
#include "core/data/models/user_profile.h"
#include "net_middleware/clock_port.h"

#include <nlohmann/json.hpp>  // bodies and answers travel by value

#include <QByteArray>
#include <QCoroAsyncGenerator>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace netmw {
class MiddlewareClient;
}

namespace lyrette {

class HttpFactory;

// The typed client of the server's REST API. Every call goes through the API client of the
// HTTP factory; this class only addresses the server, reads answers into records and shapes
// the watch streams (a cached snapshot first, then the network value when it differs).
// It keeps no state between calls.
class OrvantaAPI {
 public:
  template <typename T>
  using Reader = std::function<T(const Json&)>;

  // Listed lists stop with a malformed answer after this many pages.
  static constexpr int kMaxPages = 200;

  // baseUrl ends with "/api" and has no trailing slash. The clock paces the polling of
  // pending media.
  OrvantaAPI(std::shared_ptr<HttpFactory> http, QString baseUrl,
             netmw::Clock& clock = netmw::Clock::system());
  virtual ~OrvantaAPI() = default;

  const QString& baseUrl() const { return _baseUrl; }

  // The calls of the mail and read-marks controllers are virtual so that their tests can stand
  // in for the server with a scripted client.

  // Watch methods emit a cached value first when one exists, then the network value when it
  // differs; `fresh` skips the cache. Identifiers that are empty, "." or ".." are refused with
  // std::invalid_argument before anything is sent.

  // --- Platforms and media
  QCoro::AsyncGenerator<QList<Platform>> watchPlatforms();
  // The first value of watchPlatforms: the cached catalogue when there is one.
  QCoro::Task<QList<Platform>> getPlatforms();
  QCoro::Task<Media> getMedia(QString mediaId);
  QCoro::Task<Media> resolveMediaUrl(QString url);
  QCoro::AsyncGenerator<QList<PreviousSend>> watchMediaSends(QString mediaId);
  // The first page of results only.
  QCoro::Task<QList<TrackSearchResult>> searchTracks(QString query);
  // Polls a pending item (0.5, 0.8, 1, 2, 3, 5 and 8 s apart) until it is no longer pending,
  // the check says the caller has gone, or the polls run out; yields the last item known.
  virtual QCoro::Task<Media> awaitMediaReady(Media media, std::function<bool()> abandoned = {});

  // --- Mail, blocks and read marks
  virtual QCoro::AsyncGenerator<CorrespondentsResponse> watchCorrespondents(bool fresh = false);
  virtual QCoro::AsyncGenerator<QList<ConversationItem>> watchConversation(QString correspondentId,
                                                                           bool fresh = false);
  virtual QCoro::Task<void> setCorrespondentPinned(QString correspondentId, bool pinned);
  QCoro::AsyncGenerator<QList<BlockedUser>> watchBlocks();
  virtual QCoro::Task<BlockedUser> blockUser(QString userId);
  QCoro::Task<void> unblockUser(QString userId);
  virtual QCoro::AsyncGenerator<ReadMarks> watchReadMarks(bool fresh = false);
  // Both yield the server's merged ranges.
  virtual QCoro::Task<SeqRanges> readLibrary(SeqRanges ranges);
  virtual QCoro::Task<SeqRanges> readConversation(QString correspondentId, SeqRanges ranges,
                                                  QStringList reactionsSeen = {});

  // --- Letters and library
  QCoro::Task<SendResult> sendShares(ComposerSubmission submission);
  // Only the flags given are sent.
  QCoro::Task<LibraryShare> updateShare(QString shareId, std::optional<bool> archived = {},
                                        std::optional<bool> listened = {});
  virtual QCoro::Task<LibraryShare> reactToShare(QString shareId, Reaction reaction,
                                                 std::optional<QString> message = {});
  virtual QCoro::Task<LibraryShare> resetShareReaction(QString shareId);
  QCoro::AsyncGenerator<QList<LibraryShare>> watchLibrary(
      bool archived = false, std::optional<LibrarySearchFilters> filters = {}, bool fresh = false);
  // The filters' own text is replaced by the query, trimmed.
  QCoro::AsyncGenerator<LibrarySuggestions> watchLibrarySuggestions(bool archived,
                                                                    LibrarySearchFilters filters,
                                                                    QString query);

  // --- Invites
  QCoro::AsyncGenerator<QList<PendingInvite>> watchPendingInvites(bool fresh = false);
  QCoro::Task<PendingInvite> createInvite(std::optional<QString> label = {},
                                          std::optional<int> usageLimit = {});
  QCoro::Task<void> revokeInvite(QString inviteId);
  // None when the server does not know the token.
  QCoro::Task<std::optional<InvitePreview>> previewInvite(QString token);
  QCoro::Task<AcceptedInvite> acceptInvite(QString token);

  // --- Account, profile, Last.fm, push and moderation
  QCoro::Task<IntrospectResponse> authIntrospect();
  QCoro::Task<void> authRegister();
  // Registers the user once when the server does not know them yet.
  QCoro::Task<IntrospectResponse> authIntrospectWithAutoRegister();
  // None when the server answers without a body.
  QCoro::Task<std::optional<UserProfile>> updateProfile(UpdateProfileRequest request);
  QCoro::Task<void> deleteAccount();
  QCoro::Task<AvatarUploadUrl> getAvatarUploadUrl();
  // PUTs the JPEG bytes to an https address through a transfer client of its own: no session
  // token, cache or retry. Any other scheme is refused with std::invalid_argument.
  QCoro::Task<void> uploadAvatarToPresignedUrl(QByteArray imageBytes, QString url);
  QCoro::AsyncGenerator<LastfmConnection> watchLastfmConnection();
  QCoro::AsyncGenerator<QList<LastfmRecentTrack>> watchLastfmRecentTracks();
  // Where the user authorises the link in a browser.
  QCoro::Task<QUrl> startLastfmAuth();
  QCoro::Task<LastfmConnection> completeLastfmAuth();
  QCoro::Task<void> disconnectLastfm();
  QCoro::Task<void> registerFcmToken(QString platform, QString token);
  QCoro::Task<void> deleteFcmToken(QString token);
  QCoro::Task<ModerationReport> reportContent(ReportTargetKind kind, ReportReason reason,
                                              QString targetId);

 protected:
  // An identifier from data as one path segment: percent-encoded, and refused (argument error)
  // when empty, "." or "..", which would address another resource once the URL is resolved.
  static QString _segment(const QString& identifier);
  // Free text as a query component; a space becomes "+".
  static QString _queryComponent(const QString& text);

  QUrl _uri(const QString& path) const;
  std::shared_ptr<netmw::MiddlewareClient> _client() const;

  QCoro::Task<std::optional<Json>> _call(QString method, QString path,
                                         std::optional<Json> body = std::nullopt,
                                         bool skipCache = false);
  QCoro::Task<Json> _callForBody(QString method, QString path,
                                 std::optional<Json> body = std::nullopt, bool skipCache = false);

  template <typename T>
  QCoro::Task<T> _fetch(QString method, QString path, Reader<T> fromJson,
                        std::optional<Json> body = std::nullopt, bool skipCache = false) {
    auto task = _fetchAny(std::move(method), std::move(path), erase(std::move(fromJson)),
                          std::move(body), skipCache);
    std::any value = co_await std::move(task);
    co_return std::any_cast<T>(std::move(value));
  }

  // Writes read marks a chunk at a time, one after the other; extra's entries follow "seen" in
  // the first chunk only. Yields the server's merged ranges from the last answer.
  QCoro::Task<SeqRanges> _writeSeen(QString path, SeqRanges ranges, Json extra = Json::object());

  template <typename T>
  T _parse(const Json& object, const Reader<T>& fromJson, const QString& method,
           const QString& path) const {
    try {
      return fromJson(object);
    } catch (...) {
      _readFailed(std::current_exception(), method, path);
    }
  }

  template <typename T>
  QCoro::AsyncGenerator<T> _watchObject(QString path, Reader<T> fromJson, bool fresh = false) {
    auto inner = _watch(std::move(path), erase(std::move(fromJson)), Shape::object, fresh);
    auto it = co_await inner.begin();
    while (it != inner.end()) {
      T value = std::any_cast<T>(std::move(*it));
      co_yield value;
      co_await ++it;
    }
  }

  template <typename T>
  QCoro::AsyncGenerator<QList<T>> _watchItems(QString path, Reader<T> fromJson,
                                              bool fresh = false) {
    auto inner = _watch(std::move(path), erase(std::move(fromJson)), Shape::list, fresh);
    auto it = co_await inner.begin();
    while (it != inner.end()) {
      QList<T> value = _typed<T>(std::any_cast<std::vector<std::any>>(std::move(*it)));
      co_yield value;
      co_await ++it;
    }
  }

  // The "items" of a page, each read with fromJson; a missing or malformed list, or item,
  // fails with the item's place named.
  template <typename T>
  static QList<T> _itemsOf(const Json& page, Reader<T> fromJson) {
    return _typed<T>(_readItems(page, erase(std::move(fromJson))));
  }

 private:
  using AnyReader = std::function<std::any(const Json&)>;
  enum class Shape { object, list };
  struct Built {
    QString signature;
    std::any value;
  };
  struct Page {
    std::optional<QString> nextCursor;
    std::vector<std::any> items;
  };

  template <typename T>
  static AnyReader erase(Reader<T> reader) {
    return [reader = std::move(reader)](const Json& json) -> std::any { return reader(json); };
  }
  template <typename T>
  static QList<T> _typed(std::vector<std::any> items) {
    QList<T> value;
    value.reserve(qsizetype(items.size()));
    for (auto& item : items) value.append(std::any_cast<T>(std::move(item)));
    return value;
  }
  static std::vector<std::any> _readItems(const Json& page, const AnyReader& fromJson);

  // Logs the reader's failure and raises it as a malformed answer.
  [[noreturn]] void _readFailed(std::exception_ptr error, const QString& method,
                                const QString& path) const;
  std::optional<Json> _decodeObject(const QByteArray& body, const QString& method,
                                    const QString& path) const;
  Json _pageOf(const QByteArray& body, const QString& path) const;
  Page _parsePage(const Json& page, const AnyReader& fromJson, const QString& path) const;

  QCoro::Task<std::any> _fetchAny(QString method, QString path, AnyReader fromJson,
                                  std::optional<Json> body, bool skipCache);
  QCoro::AsyncGenerator<std::any> _watch(QString path, AnyReader fromJson, Shape shape, bool fresh);
  QCoro::Task<Built> _build(QString path, QByteArray body, AnyReader fromJson, Shape shape,
                            bool network);
  QCoro::Task<Built> _drainItems(QString path, QByteArray firstBody, AnyReader fromJson,
                                 bool network);
  QCoro::Task<QByteArray> _cachedPage(QString path);
  QCoro::Task<QByteArray> _networkPage(QString path);

  // The library path with "archived" first, then the filters, form-encoded.
  static QString _libraryPath(const QString& path, bool archived,
                              const LibrarySearchFilters& filters);

  std::shared_ptr<HttpFactory> _http;
  QString _baseUrl;
  netmw::Clock& _clock;
};

}  // namespace lyrette
