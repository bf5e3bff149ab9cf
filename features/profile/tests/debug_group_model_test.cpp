// The About page's developer group over the mock environment's real controllers: its fixed
// English texts and choices, what each choice changes, wipes or leaves alone, the production
// environment's disabled rows, the simulated friend's news, and the knocks that show it.

#include "features/profile/screen/debug_group_model.h"
#include "core/app/config/app_environment.h"
#include "core/app/config/debug_access.h"
#include "core/app/dependencies.h"
#include "core/data/networking/fenced_cache.h"
#include "core/data/sources/local/draft_store.h"
#include "core/data/sources/local/local_traces.h"
#include "core/di/tests/mock_api_fixture.h"
#include "core/scopes/dependencies_scope.h"
#include "core/widgets/toasts/toaster.h"
#include "features/profile/screen/about_model.h"

#include <QQmlParserStatus>
#include <QSignalSpy>

using namespace lyrette;
using lyrette::testing::run;

namespace {

// Items made in C++ complete as QML would complete them.
template <typename T>
T* completed(T* item) {
  static_cast<QQmlParserStatus*>(item)->classBegin();
  static_cast<QQmlParserStatus*>(item)->componentComplete();
  return item;
}

class DebugGroupModelTest : public lyrette::testing::MockApiFixture {
 protected:
  // The group as the About page holds it, in the environment the process runs.
  void mount(AppEnvironment running) {
    if (running == AppEnvironment::mock) {
      // As the mock environment's start stores it.
      ASSERT_TRUE(run(AppEnvironments::write(*preferences, AppEnvironment::mock)));
      assembleSignedIn(MockScenario::lived);
    }
    drafts = std::make_shared<DatabaseDraftStore>(database, clock);
    dependencies->localStorage.set(preferences);
    dependencies->environment.set(running);
    if (running == AppEnvironment::mock) dependencies->scenario.set(scenarios);
    dependencies->networkCache.set(FencedCache::over(networkCache));
    dependencies->localTraces.set(std::make_shared<LocalTraces>(
        networkCache, drafts, preferences, LocalTraces::featureTraceKeys(),
        std::vector<LocalTraces::Forgetter>{[this]() -> QCoro::Task<> {
          ++wipes;
          co_return;
        }}));
    dependencies->debugAccess.set(std::make_shared<DebugAccess>(preferences, knockClock));
    root = std::make_unique<DependencyInherited>(dependencies);
    toasts = new ToasterScope(root.get());
    QObject::connect(toasts->toaster(), &QAbstractItemModel::rowsInserted, toasts,
                     [this](const QModelIndex&, int first, int) {
                       notices << toasts->toaster()->textAt(first);
                     });
    group = completed(new DebugGroupModel(toasts));
  }

  void TearDown() override {
    root.reset();
    MockApiFixture::TearDown();
  }

  QVariantMap tile(const QString& key) const {
    for (const QVariant& each : group->tiles())
      if (each.toMap()["key"] == key) return each.toMap();
    return {};
  }
  // "label: detail" of each choice the tile offers, in order.
  static QStringList choicesOf(const QVariantMap& shown) {
    QStringList list;
    for (const QVariant& choice : shown["choices"].toList())
      list << choice.toMap()["label"].toString() + ": " + choice.toMap()["detail"].toString();
    return list;
  }

  ManualClock knockClock;
  std::shared_ptr<DatabaseDraftStore> drafts;
  std::shared_ptr<Dependencies> dependencies = std::make_shared<Dependencies>(ProcessRole::app);
  std::unique_ptr<DependencyInherited> root;
  ToasterScope* toasts = nullptr;
  DebugGroupModel* group = nullptr;
  int wipes = 0;
  QStringList notices;
};

TEST_F(DebugGroupModelTest, TilesInTheMockEnvironment) {
  mount(AppEnvironment::mock);
  QStringList keys;
  for (const QVariant& each : group->tiles()) keys << each.toMap()["key"].toString();
  EXPECT_EQ(keys, (QStringList{"environment", "scenario", "link", "lastfm"}));

  struct Case {
    const char* key;
    const char* label;
    const char* value;
    QStringList choices;
  };
  const Case cases[] = {
      {"environment",
       "Environment",
       "mock",
       {"mock: no network, local sign-in", "production: real backend and Firebase"}},
      {"scenario",
       "Scenario",
       "lived",
       {"lived: a person with history", "newcomer: just signed up, nothing yet",
        "quiet: friends, but nothing new", "resolving: tracks stuck and one failed",
        "moderated: moderation removed some of your content"}},
      {"link",
       "Link",
       "healthy",
       {"healthy: every request reaches the world",
        "offline: no connection: every request fails in transport",
        "flaky: every third request drops: a cut, then a 503"}},
      {"lastfm",
       "Last.fm",
       world().lastfmConnection().connected ? "connected" : "none",
       {"connected: now playing and recent plays in the composer",
        "none: as for people without Last.fm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const QVariantMap shown = tile(c.key);
    EXPECT_EQ(shown["label"], c.label);
    EXPECT_EQ(shown["value"], c.value);
    EXPECT_EQ(choicesOf(shown), c.choices);
    EXPECT_EQ(shown["note"], "");
    EXPECT_TRUE(shown["enabled"].toBool());
  }
}

TEST_F(DebugGroupModelTest, InProductionTheMockRowsAreDisabledWithTheirStoredValues) {
  ASSERT_TRUE(run(preferences->setString("app.scenario", "quiet")));
  ASSERT_TRUE(run(preferences->setString("app.mockLink", "flaky")));
  ASSERT_TRUE(run(preferences->setString("app.environment", "production")));
  mount(AppEnvironment::production);
  EXPECT_FALSE(group->mock());
  const struct {
    const char* key;
    const char* value;
  } rows[] = {{"scenario", "quiet"}, {"link", "flaky"}, {"lastfm", "none"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(tile(row.key)["value"], row.value);
    EXPECT_EQ(tile(row.key)["note"], "only in the mock environment");
    EXPECT_FALSE(tile(row.key)["enabled"].toBool());
  }
  // The environment stays a choice; nothing of the mock world is touched.
  EXPECT_TRUE(tile("environment")["enabled"].toBool());
  group->select("scenario", "newcomer");
  group->deliver("letter");
  EXPECT_EQ(preferences->getString("app.scenario"), "quiet");
  EXPECT_TRUE(notices.isEmpty());
}

TEST_F(DebugGroupModelTest, TheEnvironmentAppliesAtTheNextStartAfterAWipe) {
  mount(AppEnvironment::mock);
  // The value already stored does nothing: the next choice makes the only wipe.
  group->select("environment", "mock");
  QSignalSpy changed(group, &DebugGroupModel::changed);
  group->select("environment", "production");
  ASSERT_TRUE(runUntil([&] { return tile("environment")["value"] == "production"; }));
  EXPECT_EQ(wipes, 1);
  EXPECT_EQ(tile("environment")["note"], "restart to apply");
  EXPECT_EQ(AppEnvironments::read(*preferences), AppEnvironment::production);

  group->select("environment", "mock");
  ASSERT_TRUE(runUntil([&] { return tile("environment")["value"] == "mock"; }));
  EXPECT_EQ(wipes, 2);
  EXPECT_EQ(tile("environment")["note"], "");
  // The process keeps its world: nothing restarted.
  EXPECT_EQ(scenarios->value(), MockScenario::lived);
  // Each choice rebuilds the tile once its write is done, so the note follows.
  EXPECT_TRUE(runUntil([&] { return changed.size() >= 2; }));
}

TEST_F(DebugGroupModelTest, ScenarioLinkAndLastfmChangeTheWorldAtOnce) {
  mount(AppEnvironment::mock);
  QSignalSpy changed(group, &DebugGroupModel::changed);

  group->select("link", "offline");
  ASSERT_TRUE(runUntil([&] { return scenarios->link().value() == MockLink::offline; }));
  EXPECT_EQ(tile("link")["value"], "offline");
  EXPECT_EQ(tile("link")["icon"], "wifi_off");
  EXPECT_EQ(wipes, 0);  // the link wipes nothing
  group->select("link", "healthy");
  ASSERT_TRUE(runUntil([&] { return scenarios->link().value() == MockLink::healthy; }));

  const bool linked = world().lastfmConnection().connected;
  group->select("lastfm", linked ? "none" : "connected");
  ASSERT_TRUE(runUntil([&] { return world().lastfmConnection().connected != linked; }));
  ASSERT_TRUE(runUntil([&] { return tile("lastfm")["value"] == (linked ? "none" : "connected"); }));

  group->select("scenario", "newcomer");
  ASSERT_TRUE(runUntil([&] { return scenarios->value() == MockScenario::newcomer; }));
  ASSERT_TRUE(runUntil([&] { return wipes == 1; }));
  EXPECT_EQ(tile("scenario")["value"], "newcomer");
  EXPECT_EQ(preferences->getString("app.scenario"), "newcomer");
  EXPECT_FALSE(changed.isEmpty());
}

TEST_F(DebugGroupModelTest, FriendNewsSaysWhatHappened) {
  mount(AppEnvironment::mock);
  const auto letters = [&] {
    return world().libraryShares().size() + world().librarySimulatedShares().size();
  };
  const auto before = letters();
  group->deliver("letter");
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].startsWith("Letter from ")) << notices[0].toStdString();
  EXPECT_GT(letters(), before);

  // Reactions until no sent letter waits for one: each names its friend, then the notice says
  // there is none, and nothing changes any more.
  for (int round = 0; round < 200 && !notices.contains("No letter waits for a reaction"); ++round)
    group->deliver("reaction");
  ASSERT_TRUE(notices.contains("No letter waits for a reaction"));
  for (qsizetype i = 1; i < notices.size() - 1; ++i)
    EXPECT_TRUE(notices[i].endsWith(" reacted")) << notices[i].toStdString();
  group->deliver("reaction");
  EXPECT_EQ(notices.last(), "No letter waits for a reaction");
}

TEST_F(DebugGroupModelTest, KnocksOnTheVersionShowAndHideTheGroup) {
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    QList<std::chrono::milliseconds> at;
    bool toggles;
  };
  const Case cases[] = {
      {"one knock", {0ms}, false},
      {"two within 3 s", {0ms, 2500ms}, true},
      {"two 3.5 s apart", {0ms, 3500ms}, false},
      {"a third within 3 s of the second", {0ms, 3500ms, 5000ms}, true},
      {"two pairs", {0ms, 1000ms, 4000ms, 4500ms}, false},
  };
  mount(AppEnvironment::mock);
  AboutModel* about = completed(new AboutModel(toasts));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool before = group->unlocked();
    auto last = 0ms;
    knockClock.advance(10s);  // apart from the case before
    for (const auto at : c.at) {
      knockClock.advance(at - last);
      last = at;
      about->knock();
    }
    EXPECT_EQ(group->unlocked() != before, c.toggles);
    EXPECT_EQ(about->debugUnlocked(), group->unlocked());
    EXPECT_TRUE(runUntil([&] {
      return preferences->getBool("debug.unlocked").value_or(false) == group->unlocked();
    }));
  }
}

}  // namespace
