#pragma once

#include <variant>

#include <QList>
#include <QString>
#include <QStringList>

#include "core/data/models/json_fwd.h"
#include "core/data/models/notification_preferences.h"
#include "core/data/models/platform.h"

namespace lyrette {

class MockWorld;
struct MockRouteRequest;
struct MockRouteResponse;

// The mock server's account routes: sign-in introspection, registration and deletion, the
// profile update, the avatar upload in two steps, push tokens, the platform list, invites and
// the Last.fm link. Each handler makes its checks in a fixed order and answers the first
// refusal; the order decides which refusal a request with several faults gets.
namespace MockAccountRoutes {

// PUT "/uploads/avatars/{upload}": the second step of an avatar upload (no "/api" prefix).
MockRouteResponse uploadAvatar(MockWorld& world, const MockRouteRequest& request);
// POST "/auth/v1/introspect"
MockRouteResponse introspect(MockWorld& world, const MockRouteRequest& request);
// POST "/auth/v1/register"
MockRouteResponse registerAccount(MockWorld& world, const MockRouteRequest& request);
// DELETE "/users/v1"
MockRouteResponse deleteAccount(MockWorld& world, const MockRouteRequest& request);
// GET "/platforms/v1"
MockRouteResponse listPlatforms(MockWorld& world, const MockRouteRequest& request);
// PATCH "/users/v1"
MockRouteResponse updateProfile(MockWorld& world, const MockRouteRequest& request);
// POST "/files/v1/avatars/upload-url": the first step of an avatar upload.
MockRouteResponse avatarUploadUrl(MockWorld& world, const MockRouteRequest& request);
// POST "/notifications/v1/fcm-token"
MockRouteResponse addFcmToken(MockWorld& world, const MockRouteRequest& request);
// DELETE "/notifications/v1/fcm-token"
MockRouteResponse removeFcmToken(MockWorld& world, const MockRouteRequest& request);
// POST "/lastfm/v1/auth/start"
MockRouteResponse lastfmAuthStart(MockWorld& world, const MockRouteRequest& request);
// POST "/lastfm/v1/auth/complete"
MockRouteResponse lastfmAuthComplete(MockWorld& world, const MockRouteRequest& request);
// GET "/lastfm/v1/connection"
MockRouteResponse lastfmConnection(MockWorld& world, const MockRouteRequest& request);
// GET "/lastfm/v1/recent-tracks"
MockRouteResponse lastfmRecentTracks(MockWorld& world, const MockRouteRequest& request);
// DELETE "/lastfm/v1/connection"
MockRouteResponse lastfmDisconnect(MockWorld& world, const MockRouteRequest& request);
// GET "/invites/v1"
MockRouteResponse listInvites(MockWorld& world, const MockRouteRequest& request);
// POST "/invites/v1"
MockRouteResponse createInvite(MockWorld& world, const MockRouteRequest& request);
// DELETE "/invites/v1/{id}"
MockRouteResponse revokeInvite(MockWorld& world, const MockRouteRequest& request);
// GET "/invites/v1/preview/{token}"
MockRouteResponse previewInvite(MockWorld& world, const MockRouteRequest& request);
// POST "/invites/v1/accept"
MockRouteResponse acceptInvite(MockWorld& world, const MockRouteRequest& request);

// The fixed platform list, in display order, with logos on the mock origin.
const QList<Platform>& platforms();
// The language tags a profile may carry, compared exactly.
const QStringList& acceptedLocales();

// What the handlers answer, as JSON.
Json _introspection(const MockWorld& world);
Json _lastfmAuthStart(MockWorld& world);
Json _avatarSlot(MockWorld& world, const QString& contentType);
// The "notifications" value of a profile update as a patch, or the refusal text.
std::variant<NotificationPreferencesPatch, QString> _notificationsPatch(const Json& value);
// An IANA-like zone name: a letter, then letters, digits, "_", "+" or "-", then any number of
// "/"-separated parts of those (ASCII letters only).
bool _timeZoneShape(const QString& text);

}  // namespace MockAccountRoutes
}  // namespace lyrette
