#include "core/data/sources/local/local_traces.h"
#include "core/data/models/json_fwd.h"
#include "core/data/networking/fenced_cache.h"
#include "core/data/networking/network_cache.h"
#include "core/data/sources/local/cache_database.h"
#include "core/data/sources/local/draft_store.h"
#include "core/data/sources/local/preference_store.h"
#include "core/utils/app_clock.h"
#include "tests/support/testing.h"

#include <QCoroTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;
using lyrette::testing::waitUntil;

namespace {

class LocalTracesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
    for (const QString& key : LocalTraces::featureTraceKeys()) {
      ASSERT_TRUE(run(preferences->setString(key, "per-account")));
    }
    ASSERT_TRUE(run(preferences->setString("theme_mode", "dark")));
    run(drafts->save("composer:new", Json{{"note", "hi"}}));
    run(cache->set("GET:https://api/x",
                   StoredResponse{200, "{}", {}, {}, {}, false, true, clock.now()}));
  }

  LocalTraces traces(std::vector<LocalTraces::Forgetter> forgetters = {}) {
    return LocalTraces(cache, drafts, preferences, LocalTraces::featureTraceKeys(),
                       std::move(forgetters));
  }

  bool everyTraceKept() {
    bool keys = true;
    for (const QString& key : LocalTraces::featureTraceKeys())
      keys &= preferences->containsKey(key);
    return keys && run(drafts->load("composer:new")).has_value() &&
           run(cache->get("GET:https://api/x")).has_value();
  }

  bool everyTraceGone() {
    bool keys = true;
    for (const QString& key : LocalTraces::featureTraceKeys())
      keys &= !preferences->containsKey(key);
    return keys && !run(drafts->load("composer:new")).has_value() &&
           !run(cache->get("GET:https://api/x")).has_value();
  }

  QTemporaryDir dir;
  ManualClock clock;
  std::shared_ptr<CacheDatabase> db =
      std::make_shared<CacheDatabase>(dir.filePath("network_cache.sqlite"));
  std::shared_ptr<NetworkCache> cache = std::make_shared<NetworkCache>(db);
  std::shared_ptr<DatabaseDraftStore> drafts = std::make_shared<DatabaseDraftStore>(db, clock);
  std::shared_ptr<PreferenceStore> preferences;
};

TEST_F(LocalTracesTest, ClaimByTheRecordedOwnerKeepsEverything) {
  ASSERT_TRUE(run(preferences->setString("traces.owner", "alice")));
  auto t = traces();
  LogCapture log;
  run(t.claim("alice"));
  EXPECT_TRUE(everyTraceKept());
  EXPECT_EQ(preferences->getString("traces.owner"), "alice");
  EXPECT_TRUE(log.matching("[LocalTraces]").isEmpty());
}

TEST_F(LocalTracesTest, ClaimByAnotherOrAFirstOwnerWipesThenRecordsTheOwner) {
  for (const std::optional<QString>& previous :
       {std::optional<QString>("alice"), std::optional<QString>()}) {
    SCOPED_TRACE(previous.value_or("<none>").toStdString());
    SetUp();
    if (previous) {
      ASSERT_TRUE(run(preferences->setString("traces.owner", *previous)));
    } else {
      ASSERT_TRUE(run(preferences->remove("traces.owner")));
    }
    QStringList forgotten;
    auto t = traces({[&]() -> QCoro::Task<> {
                       forgotten << "suggestions";
                       co_return;
                     },
                     [&]() -> QCoro::Task<> {
                       forgotten << "second";
                       co_return;
                     }});
    LogCapture log;
    run(t.claim("bob"));
    EXPECT_TRUE(everyTraceGone());
    EXPECT_EQ(forgotten, (QStringList{"suggestions", "second"}));
    EXPECT_EQ(preferences->getString("traces.owner"), "bob");
    EXPECT_EQ(preferences->getString("theme_mode"), "dark");  // not a per-account key
    EXPECT_EQ(log.matching("[LocalTraces]"),
              QStringList{"info [LocalTraces] Owner changed, wiping local traces"});
  }
}

TEST_F(LocalTracesTest, WipeRaisesTheFenceSoAnAnswerInFlightIsNotStored) {
  auto t = traces();
  const auto fence = FencedCache::over(cache);
  const QString startedBefore = fence->keyOf("GET", QUrl("https://api/late"));
  run(t.wipe());
  run(fence->set(startedBefore,
                 StoredResponse{200, "old account", {}, {}, {}, false, true, clock.now()}));
  EXPECT_EQ(run(cache->get("GET:https://api/late")), std::nullopt);
  EXPECT_FALSE(preferences->containsKey("traces.owner"));
}

TEST_F(LocalTracesTest, AFailingForgetterEndsTheWipeWithItsError) {
  ASSERT_TRUE(run(preferences->setString("traces.owner", "alice")));
  bool laterRan = false;
  auto t = traces({[]() -> QCoro::Task<> {
                     throw std::runtime_error("forget failed");
                     co_return;
                   },
                   [&]() -> QCoro::Task<> {
                     laterRan = true;
                     co_return;
                   }});
  EXPECT_THROW(run(t.wipe()), std::runtime_error);
  EXPECT_FALSE(laterRan);
  EXPECT_EQ(preferences->getString("traces.owner"), "alice");  // the owner goes last
  EXPECT_FALSE(run(drafts->load("composer:new")).has_value());
}

TEST_F(LocalTracesTest, AClaimUnderWayFinishesAfterItsTracesHaveGone) {
  // As when the app that started a wipe is torn down before the wipe ends.
  // Held shut until the owner has gone, then opened at once. QCoro's awaiter of QTimer itself:
  // its signal awaiter would bind QTimer's private-signal tag to a null pointer.
  QTimer gate;
  gate.setSingleShot(true);
  gate.start(std::chrono::hours(1));
  bool waiting = false;
  auto owned =
      std::make_shared<LocalTraces>(cache, drafts, preferences, LocalTraces::featureTraceKeys(),
                                    std::vector<LocalTraces::Forgetter>{[&]() -> QCoro::Task<> {
                                      waiting = true;
                                      co_await gate;
                                    }});
  auto claiming = owned->claim("bob");
  ASSERT_TRUE(waitUntil([&] { return waiting; }));
  owned.reset();
  gate.start(0);
  run(std::move(claiming));
  EXPECT_TRUE(everyTraceGone());
  EXPECT_EQ(preferences->getString("traces.owner"), "bob");
}

}  // namespace
