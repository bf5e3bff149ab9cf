#pragma once

#include "core/app/config/app_environment.h"
#include "core/data/networking/network_cache.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/token_storage.h"
#include "core/data/sources/auth/auth_gateway.h"
#include "core/data/sources/auth/identity_toolkit.h"
#include "core/data/sources/local/cache_database.h"
#include "core/data/sources/local/draft_store.h"
#include "core/data/sources/local/local_traces.h"
#include "core/data/sources/local/preference_store.h"
#include "core/di/api_assembly.h"
#include "core/utils/app_clock.h"
#include "net_middleware/network_client.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace lyrette::testing {

// The app server's answer that verifies the account "uid-1" (Ada).
inline QByteArray adaVerified() {
  return R"({"uid":"uid-1","user":{"id":"uid-1","username":"ada","name":"Ada",)"
         R"("createdAt":"2026-01-02T03:04:05Z","updatedAt":"2026-01-02T03:04:05Z"}})";
}

// The parts of the desktop app around its gateway, as production assembles them: the identity
// client of a fake identity service (and token service) at one loopback address, and the local
// traces in dir with the app's HTTP chain to the server under "/api" at that address.
struct DesktopAuthParts {
  static std::shared_ptr<IdentityToolkit> identity(QNetworkAccessManager& manager,
                                                   const QUrl& base) {
    return std::make_shared<IdentityToolkit>(
        QStringLiteral("AIzaDummyKeyForJourneyTests-0123456789"),
        std::make_shared<netmw::NetworkClient>(manager),
        IdentityEndpoints::loopbackForTests(base, base));
  }

  DesktopAuthParts(const QTemporaryDir& dir, std::shared_ptr<PreferenceStore> preferences,
                   std::shared_ptr<AuthGateway> gateway, const QUrl& base) {
    auto database = std::make_shared<CacheDatabase>(dir.filePath("network_cache.sqlite"));
    auto networkCache = std::make_shared<NetworkCache>(database);
    traces = std::make_shared<LocalTraces>(
        networkCache, std::make_shared<DatabaseDraftStore>(database), std::move(preferences),
        LocalTraces::featureTraceKeys(), std::vector<LocalTraces::Forgetter>{});
    QUrl apiBase = base;
    apiBase.setPath(QStringLiteral("/api"));
    api = assembleApi(networkCache, AppEnvironment::production, std::move(gateway), nullptr,
                      sessionEnd, tokenStorage, QStringLiteral("lyrette/0.1.0/linux"),
                      Clock::system(), apiBase.toString());
  }

  std::shared_ptr<SessionEnd> sessionEnd = std::make_shared<SessionEnd>();
  std::shared_ptr<TokenStorage> tokenStorage = std::make_shared<TokenStorage>();
  std::shared_ptr<LocalTraces> traces;
  std::shared_ptr<OrvantaAPI> api;
};

}  // namespace lyrette::testing
