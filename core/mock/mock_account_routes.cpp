#include "core/mock/mock_account_routes.h"

#include <climits>
#include <optional>

#include <QRegularExpression>

#include "core/data/models/introspect_response.h"
#include "core/data/models/invite_records.h"
#include "core/data/models/json_fields.h"
#include "core/data/models/lastfm_connection.h"
#include "core/data/models/lastfm_recent_track.h"
#include "core/data/models/pending_invite.h"
#include "core/data/models/profile_records.h"
#include "core/data/models/profile_rules.h"
#include "core/data/sources/remote/api_error.h"
#include "core/mock/mock_backend.h"
#include "core/mock/mock_origin.h"
#include "core/mock/mock_route.h"
#include "core/mock/mock_world.h"

namespace lyrette::MockAccountRoutes {
namespace {

constexpr qint64 kMaxAutoArchiveHours = 8760;  // one year
constexpr int kMaxTimeZoneLength = 64;
constexpr int kAvatarSlotSeconds = 300;

QString joined(const QStringList& values) {
  return values.join(QStringLiteral(", "));
}

// The platforms' logos live on the mock origin, like every file the mock hands out.
QString logoUrl(QLatin1String file) {
  return MockOrigin::url() + QStringLiteral("/logos/") + file;
}

}  // namespace

const QList<Platform>& platforms() {
  static const QList<Platform> list{
      {QStringLiteral("SPOTIFY"), QStringLiteral("Spotify"), logoUrl(QLatin1String("spotify.png")),
       1},
      {QStringLiteral("APPLE_MUSIC"), QStringLiteral("Apple Music"),
       logoUrl(QLatin1String("apple_music.png")), 2},
      {QStringLiteral("YOUTUBE_MUSIC"), QStringLiteral("YouTube Music"),
       logoUrl(QLatin1String("youtube_music.png")), 3},
      {QStringLiteral("YANDEX"), QStringLiteral("Yandex Music"),
       logoUrl(QLatin1String("yandex.png")), 4},
      {QStringLiteral("DEEZER"), QStringLiteral("Deezer"), logoUrl(QLatin1String("deezer.png")), 5},
      {QStringLiteral("TIDAL"), QStringLiteral("Tidal"), logoUrl(QLatin1String("tidal.png")), 6},
  };
  return list;
}

const QStringList& acceptedLocales() {
  static const QStringList locales{
      QStringLiteral("en"), QStringLiteral("ru"),    QStringLiteral("es"),
      QStringLiteral("de"), QStringLiteral("fr"),    QStringLiteral("it"),
      QStringLiteral("pl"), QStringLiteral("sr"),    QStringLiteral("sr-Latn"),
      QStringLiteral("uk"), QStringLiteral("pt-BR"), QStringLiteral("pt-PT"),
      QStringLiteral("tr"), QStringLiteral("ro"),    QStringLiteral("cs"),
      QStringLiteral("nl"), QStringLiteral("el"),    QStringLiteral("hu"),
      QStringLiteral("bg"),
  };
  return locales;
}

bool _timeZoneShape(const QString& text) {
  // Explicit ASCII classes: \w would also take letters of other scripts.
  static const QRegularExpression shape(
      QStringLiteral("\\A[A-Za-z][A-Za-z0-9_+\\-]*(?:/[A-Za-z0-9_+\\-]+)*\\z"));
  return shape.match(text).hasMatch();
}

Json _introspection(const MockWorld& world) {
  return IntrospectResponse{world.me().id, world.me()}.toJson();
}

Json _lastfmAuthStart(MockWorld& world) {
  Json body = Json::object();
  body["authUrl"] = jsonfields::text(world.startLastfmAuth());
  return body;
}

Json _avatarSlot(MockWorld& world, const QString& contentType) {
  const auto slot = world.avatarUploadSlot(contentType);
  Json body = Json::object();
  body["uploadUrl"] = jsonfields::text(slot.uploadUrl);
  body["expiresIn"] = kAvatarSlotSeconds;
  body["objectKey"] = jsonfields::text(slot.objectKey);
  body["objectUrl"] = jsonfields::text(slot.objectUrl);
  body["contentType"] = jsonfields::text(contentType);
  return body;
}

std::variant<NotificationPreferencesPatch, QString> _notificationsPatch(const Json& value) {
  if (!value.is_object() || value.empty()) {
    return QStringLiteral("notifications must be a non-empty object");
  }
  NotificationPreferencesPatch patch;
  for (const auto& [key, entry] : value.items()) {
    const QString name = QString::fromStdString(key);
    if (name == QLatin1String("digestHour")) {
      const std::optional<qint64> hour = _wholeNumber(entry);
      if (!hour || *hour < 0 || *hour > 23) {
        return QStringLiteral("notifications.digestHour must be 0..23");
      }
      patch.digestHour = static_cast<int>(*hour);
      continue;
    }
    const auto kind = byToken<NotificationKind>(name);
    if (!kind) return QStringLiteral("notifications.%1 is not a notification kind").arg(name);
    const auto delivery = byToken<NotificationDelivery>(EnumToken(entry));
    if (!delivery) {
      return QStringLiteral("notifications.%1 must be one of %2")
          .arg(name, MockBackend::tokens(enumValues<NotificationDelivery>()));
    }
    if (patch.delivery) return QStringLiteral("notifications carries one kind per request");
    patch.delivery = std::pair{*kind, *delivery};
  }
  return patch;
}

MockRouteResponse introspect(MockWorld& world, const MockRouteRequest&) {
  if (world.deleted()) {
    return _refusal(
        401, ApiErrorCode::userNotRegistered,
        QStringLiteral("User is authenticated but not registered in this application."));
  }
  return _ok(_introspection(world));
}

MockRouteResponse registerAccount(MockWorld& world, const MockRouteRequest&) {
  world.registerAgain();
  return MockRouteResponse::noContent();
}

MockRouteResponse deleteAccount(MockWorld& world, const MockRouteRequest&) {
  world.deleteAccount();
  return MockRouteResponse::noContent();
}

MockRouteResponse listPlatforms(MockWorld&, const MockRouteRequest& request) {
  Json::array_t items;
  for (const Platform& platform : platforms()) items.push_back(platform.toJson());
  return _paged(items, request);
}

MockRouteResponse updateProfile(MockWorld& world, const MockRouteRequest& request) {
  // Every field is read first, so a value of the wrong type answers before any other check.
  std::optional<QString> username = request.field<QString>("username");
  if (username) username = username->trimmed();
  std::optional<QString> name = request.field<QString>("name");
  if (name) name = name->trimmed();
  const bool hasAvatarUrl = request.has("avatarUrl");
  const std::optional<QString> avatarUrl = request.field<QString>("avatarUrl");
  const std::optional<QString> primaryPlatformId = request.field<QString>("primaryPlatformId");
  const bool hasHours = request.has("libraryAutoArchiveAfterHours");
  const std::optional<qint64> hours = request.field<qint64>("libraryAutoArchiveAfterHours");
  const std::optional<QString> locale = request.field<QString>("locale");
  const std::optional<QString> timeZone = request.field<QString>("timeZone");
  const bool hasNotifications = request.has("notifications");

  if (!username && !name && !hasAvatarUrl && !primaryPlatformId && !hasHours && !locale &&
      !timeZone && !hasNotifications) {
    return _invalid(QStringLiteral("At least one profile field is required"));
  }
  if (timeZone && (timeZone->size() > kMaxTimeZoneLength || !_timeZoneShape(*timeZone))) {
    return _invalid(QStringLiteral("timeZone must be an IANA time zone"));
  }
  std::optional<NotificationPreferencesPatch> notifications;
  if (hasNotifications) {
    auto read = _notificationsPatch(request.body->at("notifications"));
    if (const auto* refused = std::get_if<QString>(&read)) return _invalid(*refused);
    notifications = std::get<NotificationPreferencesPatch>(read);
  }
  if (hours && (*hours < 0 || *hours > kMaxAutoArchiveHours)) {
    return _invalid(QStringLiteral("libraryAutoArchiveAfterHours must be between 0 and 8760"));
  }
  if (locale && !acceptedLocales().contains(*locale)) {
    return _invalid(QStringLiteral("locale must be one of ") + joined(acceptedLocales()));
  }
  if (username) {
    if (ProfileRules::checkUsername(*username)) {
      return _invalid(QStringLiteral("username must be 4-12 characters of [a-z0-9._]"));
    }
    if (world.isUsernameTaken(*username)) {
      return _refusal(409, ApiErrorCode::usernameTaken,
                      QStringLiteral("Username is already taken"));
    }
  }
  if (name && ProfileRules::checkName(*name)) {
    return _invalid(QStringLiteral("name must be 2-32 characters"));
  }
  if (auto rejected = _rejectedText({username, name})) return *rejected;
  if (avatarUrl) {
    if (auto objection = world.avatarObjection(*avatarUrl)) return _invalid(*objection);
  }

  MockProfileUpdate update;
  if (hasAvatarUrl) update.avatarUrl = avatarUrl;
  if (hasHours) {
    update.libraryAutoArchiveAfterHours =
        hours ? std::optional<int>(static_cast<int>(*hours)) : std::nullopt;
  }
  update.locale = locale;
  update.name = name;
  update.notifications = notifications;
  update.primaryPlatformId = primaryPlatformId;
  update.timeZone = timeZone;
  update.username = username;
  world.updateProfile(update);
  return MockRouteResponse::noContent();
}

MockRouteResponse avatarUploadUrl(MockWorld& world, const MockRouteRequest& request) {
  const std::optional<QString> contentType = request.field<QString>("contentType");
  if (!contentType || !mockAvatarContentTypes().contains(*contentType)) {
    return _invalid(QStringLiteral("contentType must be one of ") +
                    joined(mockAvatarContentTypes()));
  }
  return _ok(_avatarSlot(world, *contentType));
}

MockRouteResponse uploadAvatar(MockWorld& world, const MockRouteRequest& request) {
  const QString contentType =
      request.contentType.value_or(QStringLiteral("application/octet-stream"));
  if (!world.receiveAvatarUpload(request.params.value(QStringLiteral("upload")), contentType,
                                 request.bodyLength)) {
    return _notFound(QStringLiteral("Upload slot not found"));
  }
  return MockRouteResponse::emptyOk();
}

namespace {

// The push token of a registration or removal; none when absent or empty.
std::optional<QString> fcmToken(const MockRouteRequest& request) {
  std::optional<QString> token = request.field<QString>("token");
  if (!token || token->isEmpty()) return std::nullopt;
  return token;
}

}  // namespace

MockRouteResponse addFcmToken(MockWorld& world, const MockRouteRequest& request) {
  const auto token = fcmToken(request);
  if (!token) return _invalid(QStringLiteral("token is required"));
  world.addFcmToken(*token);
  return MockRouteResponse::noContent();
}

MockRouteResponse removeFcmToken(MockWorld& world, const MockRouteRequest& request) {
  const auto token = fcmToken(request);
  if (!token) return _invalid(QStringLiteral("token is required"));
  world.removeFcmToken(*token);
  return MockRouteResponse::noContent();
}

MockRouteResponse lastfmAuthStart(MockWorld& world, const MockRouteRequest&) {
  return _ok(_lastfmAuthStart(world));
}

MockRouteResponse lastfmAuthComplete(MockWorld& world, const MockRouteRequest&) {
  switch (world.completeLastfmAuth()) {
    case MockLastfmCompletion::connected:
      return _ok(world.lastfmConnection().toJson());
    case MockLastfmCompletion::pending:
      return _refusal(409, ApiErrorCode::lastfmAuthPending,
                      QStringLiteral("The user has not approved access on Last.fm yet"));
    case MockLastfmCompletion::notStarted:
      break;
  }
  return _refusal(409, ApiErrorCode::lastfmAuthNotStarted,
                  QStringLiteral("No pending Last.fm authorization"));
}

MockRouteResponse lastfmConnection(MockWorld& world, const MockRouteRequest&) {
  return _ok(world.lastfmConnection().toJson());
}

MockRouteResponse lastfmRecentTracks(MockWorld& world, const MockRouteRequest& request) {
  const auto tracks = world.recentTracks();
  if (!tracks) {
    return _refusal(409, ApiErrorCode::lastfmNotConnected,
                    QStringLiteral("Last.fm account is not connected"));
  }
  Json::array_t items;
  for (const LastfmRecentTrack& track : *tracks) items.push_back(track.toJson());
  return _paged(items, request);
}

MockRouteResponse lastfmDisconnect(MockWorld& world, const MockRouteRequest&) {
  world.disconnectLastfm();
  return MockRouteResponse::noContent();
}

MockRouteResponse listInvites(MockWorld& world, const MockRouteRequest& request) {
  Json::array_t items;
  for (const PendingInvite& invite : world.pendingInvites()) {
    // The list leaves the letters out; only the invite's own answer carries its letter.
    Json item = invite.toJson();
    item.erase("letter");
    items.push_back(std::move(item));
  }
  return _paged(items, request);
}

MockRouteResponse createInvite(MockWorld& world, const MockRouteRequest& request) {
  const std::optional<QString> label = request.field<QString>("label");
  const std::optional<QString> trackUrl = request.field<QString>("trackUrl");
  const std::optional<QString> trackNote = request.field<QString>("trackNote");
  // Without the key an invite serves one guest; an explicit null means no limit.
  std::optional<qint64> usageLimit = 1;
  if (request.has("usageLimit")) usageLimit = request.field<qint64>("usageLimit");

  if (usageLimit && *usageLimit < 1) {
    return _invalid(QStringLiteral("usageLimit must be at least 1"));
  }
  if (auto rejected = _rejectedText({label, trackNote})) return *rejected;
  std::optional<InviteLetter> letter;
  if (trackUrl) {
    letter = world.resolveInviteLetter(*trackUrl, trackNote);
    if (!letter) return _invalid(QStringLiteral("trackUrl must be a streaming track link"));
  }
  const std::optional<int> limit =
      usageLimit ? std::optional<int>(static_cast<int>(qMin<qint64>(*usageLimit, INT_MAX)))
                 : std::nullopt;
  const PendingInvite invite = world.createInvite(label, letter, limit);
  return MockRouteResponse{201, invite.toJson()};
}

MockRouteResponse revokeInvite(MockWorld& world, const MockRouteRequest& request) {
  if (!world.revokeInvite(request.params.value(QStringLiteral("id")))) {
    return _notFound(QStringLiteral("Invite not found"));
  }
  return MockRouteResponse::noContent();
}

MockRouteResponse previewInvite(MockWorld& world, const MockRouteRequest& request) {
  const auto preview = world.previewInvite(request.params.value(QStringLiteral("token")));
  if (!preview) return _notFound(QStringLiteral("Invite link not found"));
  return _ok(preview->toJson());
}

MockRouteResponse acceptInvite(MockWorld& world, const MockRouteRequest& request) {
  const QString token = request.field<QString>("token").value_or(QString());
  if (world.isGoneInvite(token)) return _notFound(QStringLiteral("Invite link not found"));
  if (world.isSpentInvite(token)) {
    return _refusal(409, ApiErrorCode::inviteLimitReached,
                    QStringLiteral("Invite link has reached its limit"));
  }
  const auto accepted = world.acceptInvite(token);
  if (!accepted) return _notFound(QStringLiteral("Invite link not found"));
  const AcceptedInvite answer{CorrespondentRef{accepted->id, accepted->name, std::nullopt, false},
                              accepted->acceptedBefore};
  return _ok(answer.toJson());
}

}  // namespace lyrette::MockAccountRoutes
