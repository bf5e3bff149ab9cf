#pragma once

// The app role started through the real loader over a fresh, throw-away profile on the mock
// environment: for tests that walk through the whole app.

#include "core/app/asset_licenses.h"
#include "core/app/dependencies.h"
#include "core/app/links/link_intake.h"
#include "core/app/updates/self_updater.h"
#include "core/data/sources/local/preference_store.h"
#include "core/di/dependencies_loader.h"
#include "core/di/process_once.h"
#include "core/scopes/dependencies_scope.h"
#include "core/startup/app_host.h"
#include "core/startup/startup.h"
#include "core/utils/app_clock.h"
#include "tests/support/in_flight.h"
#include "tests/support/testing.h"

#include <QQuickItem>
#include <QTemporaryDir>

#include <functional>

namespace lyrette::testing {

struct MockApp {
  // prepare writes what the test needs into the preferences before the start; the app runs on
  // clock, which outlives it.
  explicit MockApp(const std::function<void(PreferenceStore&)>& prepare = {},
                   Clock& clock = Clock::system())
      : once(ports()) {
    auto store = run(once.preferences());
    run(store->commit("app.environment", QStringLiteral("mock")));
    if (prepare) prepare(*store);
    // The app's own fonts, as the app starts with them: icons are glyphs, not their names.
    useBundledFonts();
    host.show();
    mounted = run(_launch(host, [this, &clock] {
      return runStartupSteps(ProcessRole::app, startupSteps(), {once, clock});
    }));
  }

  // Requests the app left in flight end before the app and its world go.
  ~MockApp() { settleMockRequests(); }

  ProcessOnce::Ports ports() {
    ProcessOnce::Ports p;
    p.attachUpdater = []() -> QCoro::Task<std::shared_ptr<SelfUpdater>> {
      co_return std::shared_ptr<SelfUpdater>();
    };
    p.registerScheme = []() -> QCoro::Task<> { co_return; };
    p.attachIncomingLinks = [](LinkIntake&) {};
    p.preferencesPath = dir.filePath("preferences.json");
    return p;
  }

  QQuickItem* find(const QString& name) { return findItem(host.root(), name); }
  Dependencies& dependencies() { return DependencyInherited::of(find("home")); }

  QTemporaryDir dir;
  ProcessOnce once;
  AppHost host;
  bool mounted = false;
};

}  // namespace lyrette::testing
