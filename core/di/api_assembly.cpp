#include "core/di/api_assembly.h"

#include "core/app/config/api_endpoint.h"
#include "core/app/config/site_links.h"
#include "core/app/locale/locale_controller.h"
#include "core/data/networking/fenced_cache.h"
#include "core/data/networking/fenced_swr_cache.h"
#include "core/data/networking/http_factory.h"
#include "core/data/sources/auth/auth_gateway.h"
#include "core/data/sources/auth/browser_sign_in.h"
#include "core/data/sources/auth/desktop_auth_gateway.h"
#include "core/data/sources/auth/identity_toolkit.h"
#include "core/data/sources/auth/secret_store.h"
#include "core/data/sources/auth/secure_session_store.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/mock/mock_backend.h"
#include "core/utils/build_info.h"

#include "net_middleware/network_client.h"

#include <stdexcept>

namespace lyrette {

std::shared_ptr<OrvantaAPI> assembleApi(const std::shared_ptr<NetworkCache>& networkCache,
                                        AppEnvironment environment,
                                        std::shared_ptr<AuthGateway> gateway,
                                        std::shared_ptr<MockScenarioController> scenarios,
                                        std::shared_ptr<SessionEnd> sessionEnd,
                                        std::shared_ptr<TokenStorage> tokenStorage,
                                        QString userAgent, Clock& clock, QString baseUrl) {
  HttpFactory::BaseClientFactory terminal;
  if (environment == AppEnvironment::mock) {
    if (!scenarios) throw std::invalid_argument("Invalid argument (scenarios): Must not be null");
    // The mock backend stands where the platform client would, under the very same chain.
    terminal = [scenarios, &clock]() -> std::shared_ptr<netmw::HttpClient> {
      return MockBackend::live(*scenarios, clock);
    };
  }
  const auto fenced = FencedCache::over(networkCache);
  auto http = std::make_shared<HttpFactory>(
      HttpFactory::Settings{
          .baseClient = std::move(terminal),
          .cache = std::make_shared<FencedSwrCache>(fenced),
          .cacheKey = FencedSwrCache::keyOf(fenced),
          .sessionEnd = std::move(sessionEnd),
          .tokenRefresher = [gateway = std::move(gateway)]() { return gateway->idToken(true); },
          .tokenStorage = std::move(tokenStorage),
          .userAgent = std::move(userAgent),
      },
      clock);
  if (baseUrl.isEmpty()) baseUrl = ApiEndpoint::baseUrl(environment);
  return std::make_shared<OrvantaAPI>(std::move(http), std::move(baseUrl), clock);
}

QCoro::Task<std::shared_ptr<DesktopAuthGateway>> desktopAuthGateway(
    std::shared_ptr<LocaleController> locale, Clock& clock) {
  constexpr std::chrono::seconds reauthWait{300};
  auto identity = std::make_shared<IdentityToolkit>(QString::fromUtf8(BuildInfo::identityApiKey),
                                                    std::make_shared<netmw::NetworkClient>(),
                                                    IdentityEndpoints::configured(), clock);
  auto store = std::make_shared<SecureSessionStore>(std::make_shared<KeychainSecretStore>());
  auto browser = std::make_shared<BrowserSignIn>(
      [locale](const QUrl& page) { return SiteLinks::open(page, SiteLinks::languageOf(*locale)); },
      [](SignInMethod method, BrowserIntent intent, quint16 port, const QString& state) {
        return SiteLinks::desktopSignIn(SignInMethods::name(method), browserIntentName(intent),
                                        port, state);
      },
      [locale](const std::optional<QString>& error) {
        return SiteLinks::desktopSignInDone(error, SiteLinks::languageOf(*locale));
      },
      clock);
  auto gateway = std::make_shared<DesktopAuthGateway>(std::move(identity), std::move(store),
                                                      std::move(browser), reauthWait,
                                                      WaitingKey<ProviderCredential>{}, clock);
  co_await gateway->restore();
  co_return gateway;
}

}  // namespace lyrette
