#pragma once

#include "core/app/config/app_environment.h"
#include "core/data/networking/network_cache.h"
#include "core/data/networking/session_end.h"
#include "core/data/networking/token_storage.h"
#include "core/data/sources/auth/auth_gateway.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/local/cache_database.h"
#include "core/data/sources/local/preference_store.h"
#include "core/data/sources/remote/orvanta_api.h"
#include "core/di/api_assembly.h"
#include "core/mock/mock_backend.h"
#include "core/mock/mock_choices.h"
#include "core/mock/mock_link_controller.h"
#include "core/mock/mock_scenario_controller.h"
#include "core/mock/mock_world.h"
#include "core/utils/app_clock.h"
#include "tests/support/testing.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace lyrette::testing {

// The REST client as the app assembles it in the mock environment: the whole chain over a
// real cache database in a temporary folder, ending in mock backends over a scenario
// controller. Time is a manual clock that moves only while a call waits on it, so the mock's
// latencies, the retry pauses and the media polls cost no wall time.
class MockApiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
    database = std::make_shared<CacheDatabase>(dir.filePath("network_cache.sqlite"));
    networkCache = std::make_shared<NetworkCache>(database);
  }

  // Work a test left in flight (a watch revalidating after the value it took, a write nobody
  // awaits) ends while the clock, the database and the world it uses still live.
  void TearDown() override {
    for (int step = 0; step < 20'000; ++step) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (clock.pendingTimers() == 0) {
        const bool timed =
            waitUntil([&] { return clock.pendingTimers() > 0; }, std::chrono::milliseconds(50));
        if (!timed && MockBackend::inFlight() == 0) return;
        continue;
      }
      clock.advance(std::chrono::milliseconds(10));
    }
  }

  // Seeds the scenario's world and assembles the client over it, with the gateway given (or
  // none, for the chain to find no token).
  void assemble(MockScenario scenario, std::shared_ptr<AuthGateway> withGateway) {
    scenarios = std::make_shared<MockScenarioController>(preferences, scenario, clock);
    gateway = std::move(withGateway);
    api = assembleApi(networkCache, AppEnvironment::mock, gateway, scenarios, sessionEnd,
                      tokenStorage, QStringLiteral("lyrette/0.1.0/linux"), clock);
  }

  // The same with the mock gateway holding a signed-in session.
  void assembleSignedIn(MockScenario scenario) {
    ASSERT_TRUE(run(preferences->setBool("mock.session", true)));
    assemble(scenario, std::make_shared<MockAuthGateway>(preferences));
  }

  MockWorld& world() const { return scenarios->world(); }

  void selectLink(MockLink link) { run(scenarios->link().select(link)); }

  // Runs the task to its end. Whenever nothing but the clock can move it on, time goes
  // forward in small steps, so timers fire in order and no time-out is overtaken.
  template <typename T>
  T drive(QCoro::Task<T> task) {
    bool done = false;
    auto watched = lyrette::testing::markingEnd(std::move(task), done);
    while (!done) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (done) break;
      if (clock.pendingTimers() == 0) {
        // Waiting on the database worker only.
        EXPECT_TRUE(waitUntil([&] { return done || clock.pendingTimers() > 0; }));
        continue;
      }
      clock.advance(std::chrono::milliseconds(10));
    }
    return run(std::move(watched));
  }

  // Runs the event loop and the manual clock, 10 ms a step, until the condition holds (at most
  // 200 s of clock time), for states that settle after the awaited call. The database worker
  // runs in real time: each step leaves it a moment, so that on a loaded machine the clock's
  // time-outs do not pass before the worker answers.
  bool runUntil(const std::function<bool()>& condition) {
    for (int step = 0; step < 20'000 && !condition(); ++step) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (condition()) break;
      if (clock.pendingTimers() == 0) {
        // Waiting on the database worker only.
        const bool moved = waitUntil([&] { return condition() || clock.pendingTimers() > 0; });
        EXPECT_TRUE(moved);
        if (!moved) return false;
        continue;
      }
      QThread::msleep(1);
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      if (condition()) break;
      clock.advance(std::chrono::milliseconds(10));
    }
    return condition();
  }

  // Every value a watch stream emits, to its end.
  template <typename T>
  QList<T> collect(QCoro::AsyncGenerator<T> stream) {
    return drive(lyrette::testing::collect(std::move(stream)));
  }

  // The last value of a watch stream: the network's answer.
  template <typename T>
  T latest(QCoro::AsyncGenerator<T> stream) {
    auto values = collect(std::move(stream));
    if (values.isEmpty()) throw std::logic_error("the watch stream emitted nothing");
    return values.last();
  }

  QTemporaryDir dir;
  ManualClock clock;
  std::shared_ptr<PreferenceStore> preferences;
  std::shared_ptr<CacheDatabase> database;
  std::shared_ptr<NetworkCache> networkCache;
  std::shared_ptr<SessionEnd> sessionEnd = std::make_shared<SessionEnd>();
  std::shared_ptr<TokenStorage> tokenStorage = std::make_shared<TokenStorage>();
  std::shared_ptr<MockScenarioController> scenarios;
  std::shared_ptr<AuthGateway> gateway;
  std::shared_ptr<OrvantaAPI> api;
};

}  // namespace lyrette::testing
