#pragma once

#include "core/app/config/app_environment.h"
#include "core/utils/app_clock.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace lyrette {

class AuthGateway;
class DesktopAuthGateway;
class LocaleController;
class MockScenarioController;
class NetworkCache;
class OrvantaAPI;
class SessionEnd;
class TokenStorage;

// The REST client of the environment over the app's HTTP chain. In the mock environment
// every terminal client is a new mock backend over scenarios (which must then be given: an
// argument error otherwise), so no request ever reaches a network; in production the chain
// ends in the platform client. The chain renews tokens by asking the gateway for a forced
// refresh. The clock drives the chain's pauses and time-outs, and the mock's latencies.
// baseUrl replaces the environment's server (tests on loopback); empty keeps it.
std::shared_ptr<OrvantaAPI> assembleApi(
    const std::shared_ptr<NetworkCache>& networkCache, AppEnvironment environment,
    std::shared_ptr<AuthGateway> gateway, std::shared_ptr<MockScenarioController> scenarios,
    std::shared_ptr<SessionEnd> sessionEnd, std::shared_ptr<TokenStorage> tokenStorage,
    QString userAgent, Clock& clock = Clock::system(), QString baseUrl = {});

// The production account gateway, its stored session already read: the identity client with
// the build's web API key over a platform HTTP client of its own, the secure session store, and
// the browser sign-in whose pages follow the language in use when each one is opened.
QCoro::Task<std::shared_ptr<DesktopAuthGateway>> desktopAuthGateway(
    std::shared_ptr<LocaleController> locale, Clock& clock = Clock::system());

}  // namespace lyrette
