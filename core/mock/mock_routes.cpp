#include "core/mock/mock_account_routes.h"
#include "core/mock/mock_backend.h"
#include "core/mock/mock_content_routes.h"

namespace lyrette {

std::vector<MockRoute> _buildRoutes() {
  using namespace std::chrono_literals;
  namespace account = MockAccountRoutes;
  namespace content = MockContentRoutes;
  std::vector<MockRoute> routes;
  routes.reserve(39);
  const auto add = [&routes](const char* method, const char* pattern,
                             std::chrono::milliseconds latency, MockRouteHandler handler) {
    routes.emplace_back(QString::fromLatin1(method), QString::fromLatin1(pattern), latency,
                        std::move(handler));
  };
  // The upload slot's own address, which carries no "/api" prefix.
  add("PUT", "/uploads/avatars/{upload}", 400ms, account::uploadAvatar);
  add("POST", "/auth/v1/introspect", 250ms, account::introspect);
  add("POST", "/auth/v1/register", 300ms, account::registerAccount);
  add("DELETE", "/users/v1", 600ms, account::deleteAccount);
  add("GET", "/platforms/v1", 200ms, account::listPlatforms);
  add("PATCH", "/users/v1", 300ms, account::updateProfile);
  add("POST", "/files/v1/avatars/upload-url", 200ms, account::avatarUploadUrl);
  add("POST", "/notifications/v1/fcm-token", 200ms, account::addFcmToken);
  add("DELETE", "/notifications/v1/fcm-token", 200ms, account::removeFcmToken);
  add("POST", "/lastfm/v1/auth/start", 250ms, account::lastfmAuthStart);
  add("POST", "/lastfm/v1/auth/complete", 300ms, account::lastfmAuthComplete);
  add("GET", "/lastfm/v1/connection", 150ms, account::lastfmConnection);
  add("GET", "/lastfm/v1/recent-tracks", 500ms, account::lastfmRecentTracks);
  add("DELETE", "/lastfm/v1/connection", 200ms, account::lastfmDisconnect);
  add("GET", "/tracks/v1/search", 700ms, content::searchTracks);
  add("POST", "/media/v1/resolve", 600ms, content::resolveMedia);
  add("GET", "/media/v1/{id}", 150ms, content::media);
  add("GET", "/media/v1/{id}/sends", 200ms, content::mediaSends);
  add("POST", "/shares/v2", 500ms, content::sendShare);
  add("PUT", "/shares/v2/{id}/reaction", 300ms, content::putReaction);
  add("DELETE", "/shares/v2/{id}/reaction", 300ms, content::deleteReaction);
  add("PATCH", "/shares/v2/{id}", 250ms, content::updateShare);
  add("GET", "/library/v2/shares", 500ms, content::library);
  add("GET", "/library/v2/suggestions", 200ms, content::librarySuggestions);
  add("GET", "/mail/v2/correspondents", 600ms, content::correspondents);
  add("PATCH", "/mail/v2/correspondents/{id}", 200ms, content::setPinned);
  add("GET", "/mail/v2/correspondents/{id}/shares", 400ms, content::conversation);
  add("GET", "/mail/v1/blocks", 250ms, content::blocks);
  add("POST", "/mail/v1/blocks", 350ms, content::block);
  add("DELETE", "/mail/v1/blocks/{userId}", 300ms, content::unblock);
  add("POST", "/moderation/v1/reports", 400ms, content::report);
  add("GET", "/invites/v1", 250ms, account::listInvites);
  add("POST", "/invites/v1", 400ms, account::createInvite);
  add("DELETE", "/invites/v1/{id}", 300ms, account::revokeInvite);
  add("GET", "/invites/v1/preview/{token}", 250ms, account::previewInvite);
  add("POST", "/invites/v1/accept", 500ms, account::acceptInvite);
  add("GET", "/reads/v1", 150ms, content::readMarks);
  add("PUT", "/reads/v1/library", 150ms, content::readLibrary);
  add("PUT", "/reads/v1/conversations/{id}", 150ms, content::readConversation);
  return routes;
}

}  // namespace lyrette
