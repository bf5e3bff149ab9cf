// The mock environment's server side: requests per second through the app's whole chain into
// a mock backend that waits no simulated latency, the world's library query on a world grown
// to 10,000 letters, and the library search of the app over that world, keystroke by keystroke.

#include "core/app/config/api_endpoint.h"
#include "core/data/models/introspect_response.h"
#include "core/data/models/media.h"
#include "core/data/networking/fenced_cache.h"
#include "core/data/networking/fenced_swr_cache.h"
#include "core/data/networking/http_factory.h"
#include "core/data/networking/network_cache.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/token_storage.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/local/cache_database.h"
#include "core/data/sources/local/preference_store.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/mock/mock_backend.h"
#include "core/mock/mock_catalog.h"
#include "core/mock/mock_library_query.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/mock/mock_world.h"
#include "core/utils/app_clock.h"
#include "features/library/controllers/library_state_controller.h"
#include "features/library/data/arrivals_mark.h"
#include "net_middleware/swr_cache.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace lyrette;
using lyrette::testing::run;

// The REST client over the same chain of twelve that the app assembles, whose terminal client
// is a mock backend over the "lived" world without its simulated server time. The world can be
// grown to a number of library letters, and the response cache replaced.
struct ChainFixture {
  explicit ChainFixture(qsizetype letters = 0,
                        std::shared_ptr<netmw::SwrCache> responseCache = {}) {
    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
    scenarios =
        std::make_shared<MockScenarioController>(preferences, MockScenario::lived, Clock::system());
    const auto fenced = FencedCache::over(std::make_shared<NetworkCache>(
        std::make_shared<CacheDatabase>(dir.filePath("network_cache.sqlite"))));
    tokens->setAccessToken(MockAuthGateway::mockIdToken);
    auto http = std::make_shared<HttpFactory>(HttpFactory::Settings{
        .baseClient = [this]() -> std::shared_ptr<netmw::HttpClient> {
          return MockBackend::live(*scenarios, Clock::system(), MockLatency::none);
        },
        .cache = responseCache ? responseCache : std::make_shared<FencedSwrCache>(fenced),
        .cacheKey = FencedSwrCache::keyOf(fenced),
        .sessionEnd = std::make_shared<SessionEnd>(),
        .tokenRefresher = []() -> QCoro::Task<std::optional<QString>> {
          co_return std::optional<QString>(MockAuthGateway::mockIdToken);
        },
        .tokenStorage = tokens,
        .userAgent = QStringLiteral("lyrette/0.1.0/linux"),
    });
    api = std::make_shared<OrvantaAPI>(http, ApiEndpoint::mockOrigin() + "/api");
    mediaId = scenarios->world().libraryShares().first().media.core().id;
    while (scenarios->world().libraryShares().size() < letters)
      scenarios->world().receiveFromAFriend();
  }

  QTemporaryDir dir;
  std::shared_ptr<PreferenceStore> preferences;
  std::shared_ptr<MockScenarioController> scenarios;
  std::shared_ptr<TokenStorage> tokens = std::make_shared<TokenStorage>();
  std::shared_ptr<OrvantaAPI> api;
  QString mediaId;
};

ChainFixture& chain() {
  static ChainFixture instance;
  return instance;
}

// A GET past the cache: headers, token, session end, refresh, status check, cache bypass,
// de-duplication, retry, breaker and both time-outs, then the route and the world.
void BM_ChainGetMedia(benchmark::State& state) {
  auto& f = chain();
  for (auto _ : state) benchmark::DoNotOptimize(run(f.api->getMedia(f.mediaId)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChainGetMedia)->Unit(benchmark::kMicrosecond);

// A POST, which the cache and de-duplication let pass: the introspection of the account.
void BM_ChainPostIntrospect(benchmark::State& state) {
  auto& f = chain();
  for (auto _ : state) benchmark::DoNotOptimize(run(f.api->authIntrospect()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChainPostIntrospect)->Unit(benchmark::kMicrosecond);

// A world of "lived" whose library holds 10,000 letters from friends.
struct BigWorld {
  BigWorld() : world(MockScenario::lived, clock) {
    while (world.libraryShares().size() < kLetters) world.receiveFromAFriend();
  }
  static constexpr qsizetype kLetters = 10'000;
  ManualClock clock;
  MockWorld world;
};

BigWorld& bigWorld() {
  static BigWorld instance;
  return instance;
}

void runLibraryQuery(benchmark::State& state, const LibraryQuery& query) {
  auto& big = bigWorld();
  qsizetype answered = 0;
  for (auto _ : state) {
    auto letters = big.world.library(query);
    answered = letters.size();
    benchmark::DoNotOptimize(letters);
  }
  state.counters["letters"] = double(big.world.libraryShares().size());
  state.counters["answered"] = double(answered);
  state.SetItemsProcessed(state.iterations());
}

// The library as the app opens it: not archived, newest first.
void BM_WorldLibrary10k(benchmark::State& state) {
  runLibraryQuery(state, LibraryQuery{});
}
BENCHMARK(BM_WorldLibrary10k)->Unit(benchmark::kMillisecond);

// The same with a two-word search over item, artist and sender.
void BM_WorldLibrarySearch10k(benchmark::State& state) {
  const QString track = MockCatalog::trackNames().first();
  runLibraryQuery(state, LibraryQuery{.searchText = track.section(' ', 0, 1)});
}
BENCHMARK(BM_WorldLibrarySearch10k)->Unit(benchmark::kMillisecond);

// The library controller over a chain into a world of 10,000 letters. Its pauses run on a
// manual clock, so a keystroke's 400 ms wait costs no wall time; responses are cached in
// memory, and the cache is emptied between keystrokes so that every search reaches the backend.
struct LibrarySearch {
  LibrarySearch() : chain(BigWorld::kLetters, cache) {
    controller = std::make_unique<LibraryStateController>(
        chain.api, std::make_shared<ArrivalsMark>(chain.preferences, clock),
        LibraryStateController::OfferSender{}, clock);
    run(controller->loadLibrary());
    // Every prefix of two words, so consecutive keystrokes always change the filters.
    const QString typed = MockCatalog::trackNames().first().section(' ', 0, 0) + " " +
                          MockCatalog::trackNames().last().section(' ', 0, 0);
    for (qsizetype length = 1; length <= typed.size(); ++length) {
      if (!typed.at(length - 1).isSpace()) keystrokes << typed.left(length);
    }
  }

  std::shared_ptr<netmw::InMemorySwrCache> cache = std::make_shared<netmw::InMemorySwrCache>();
  ChainFixture chain;
  ManualClock clock;
  std::unique_ptr<LibraryStateController> controller;
  QStringList keystrokes;
};

LibrarySearch& librarySearch() {
  static LibrarySearch instance;
  return instance;
}

// The controller's own work for one keystroke: the text stored and the pause restarted.
void BM_LibraryKeystroke10k(benchmark::State& state) {
  auto& f = librarySearch();
  qsizetype i = 0;
  for (auto _ : state) {
    f.controller->search(f.keystrokes[i++ % f.keystrokes.size()], {}, {});
  }
  f.controller->clearSearch();
  state.counters["entries"] = double(f.controller->state().entries.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LibraryKeystroke10k)->Unit(benchmark::kMicrosecond);

// One keystroke to a settled state: the pause ends, the text is parsed into filters, the
// search goes through the chain to the backend and its result is merged into the library.
void BM_LibrarySearchSettled10k(benchmark::State& state) {
  auto& f = librarySearch();
  qsizetype i = 0;
  qsizetype found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    run(f.cache->clear());
    state.ResumeTiming();
    f.controller->search(f.keystrokes[i++ % f.keystrokes.size()], {}, {});
    f.clock.advance(LibraryStateController::searchPause);
    lyrette::testing::waitUntil(
        [&] { return f.controller->state().searchType != StateType::loading; });
    found = f.controller->state().found ? f.controller->state().found->size() : 0;
  }
  f.controller->clearSearch();
  state.counters["entries"] = double(f.controller->state().entries.size());
  state.counters["found"] = double(found);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LibrarySearchSettled10k)->Unit(benchmark::kMillisecond);

}  // namespace
