#include "core/data/sources/local/draft_store.h"
#include "core/data/models/json_fwd.h"
#include "core/data/sources/local/cache_database.h"
#include "core/utils/app_clock.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

class DraftStoreTest : public ::testing::Test {
 protected:
  QString path() const { return dir.filePath("network_cache.sqlite"); }

  QStringList keys() {
    return run(db->run<QStringList>([](SqlConnection& c) {
      QStringList found;
      c.query(QStringLiteral("SELECT key FROM draft_entries ORDER BY key"), {},
              [&](const SqlRow& row) { found << row.text(0); });
      return found;
    }));
  }

  void putRow(const QString& key, const QString& payload, int version) {
    run(db->run<void>([=](SqlConnection& c) {
      DraftEntriesCompanion{key, payload, version, QDateTime::currentDateTime()}.upsert(c);
    }));
  }

  QTemporaryDir dir;
  ManualClock clock;
  std::shared_ptr<CacheDatabase> db = std::make_shared<CacheDatabase>(path());
  DatabaseDraftStore store{db, clock};
};

Json draft(int n) {
  return Json{{"note", "draft " + std::to_string(n)}, {"vibe", nullptr}};
}

TEST_F(DraftStoreTest, KeepsTheLastSavedDraftAndTheThirtyOneBeforeIt) {
  for (int i = 0; i < 40; ++i) {
    run(store.save(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), draft(i)));
    clock.advance(std::chrono::seconds(1));
  }
  QStringList expected;
  for (int i = 8; i < 40; ++i) expected << QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(keys(), expected);
  EXPECT_EQ(run(store.load("k39")), draft(39));
  EXPECT_EQ(run(store.load("k07")), std::nullopt);
}

TEST_F(DraftStoreTest, WithinOneSecondLaterKeysGoFirstButTheSavedOneStays) {
  // All saved in the same second: the earliest keys in text order are kept.
  for (int i = 0; i < 33; ++i) {
    run(store.save(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), draft(i)));
  }
  const QStringList stored = keys();
  EXPECT_EQ(stored.size(), 32);
  EXPECT_TRUE(stored.contains("k32"));   // the one just saved
  EXPECT_FALSE(stored.contains("k31"));  // the latest other key in text order
}

TEST_F(DraftStoreTest, SavingAKeyAgainReplacesOnlyItsRow) {
  run(store.save("a", draft(1)));
  run(store.save("b", draft(2)));
  run(store.save("a", draft(3)));
  EXPECT_EQ(keys(), (QStringList{"a", "b"}));
  EXPECT_EQ(run(store.load("a")), draft(3));
  EXPECT_EQ(run(store.load("b")), draft(2));
}

TEST_F(DraftStoreTest, UnreadableRowsReadAsNoDraft) {
  struct Case {
    const char* name;
    QString payload;
    int version;
    bool staysStored;
    bool warns;
  };
  const std::vector<Case> cases = {
      {"another payload version", R"({"note":"x"})", 2, false, false},
      {"payload is not JSON", "{not json", 1, true, true},
      {"payload is not an object", "[1,2]", 1, true, true},
      {"payload nested too deep",
       QString::fromLatin1("{\"note\":" + lyrette::testing::deeplyNestedJson(100'000) +
                           ",\"x\":1}"),
       1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    putRow("k", c.payload, c.version);
    LogCapture log;
    EXPECT_EQ(run(store.load("k")), std::nullopt);
    EXPECT_EQ(keys().contains("k"), c.staysStored);
    EXPECT_EQ(log.matching("[DraftStore] Failed to load draft k: ").size(), c.warns ? 1 : 0);
    run(store.clear("k"));
  }
}

TEST_F(DraftStoreTest, AnUnparsableDraftIsLoggedWithoutItsText) {
  const QString payload = QStringLiteral(R"({"note":"meet me at seven, love")");
  putRow("composer:new", payload, 1);
  LogCapture log;
  EXPECT_EQ(run(store.load("composer:new")), std::nullopt);
  const QStringList lines = log.matching("[DraftStore] Failed to load draft composer:new: ");
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].contains(QString::number(payload.size()))) << lines[0].toStdString();
  for (const char* fragment : {"meet", "seven", "love", "note"}) {
    EXPECT_FALSE(lines[0].contains(QLatin1String(fragment))) << lines[0].toStdString();
  }
}

TEST_F(DraftStoreTest, DraftsSurviveARestart) {
  run(store.save("composer:new", draft(1)));
  run(store.save("composer:reply:42", draft(2)));
  db.reset();
  DatabaseDraftStore reopened(std::make_shared<CacheDatabase>(path()), clock);
  EXPECT_EQ(run(reopened.load("composer:new")), draft(1));
  EXPECT_EQ(run(reopened.load("composer:reply:42")), draft(2));
}

TEST_F(DraftStoreTest, ClearRemovesOneDraftAndClearAllEvery) {
  run(store.save("a", draft(1)));
  run(store.save("b", draft(2)));
  run(store.clear("a"));
  EXPECT_EQ(keys(), QStringList{"b"});
  run(store.save("c", draft(3)));
  run(store.clearAll());
  EXPECT_TRUE(keys().isEmpty());
}

TEST_F(DraftStoreTest, DatabaseFailuresBecomeWarnings) {
  const QString broken = dir.filePath("broken");
  ASSERT_TRUE(QDir().mkpath(broken));  // a folder where the file should be
  DatabaseDraftStore failing(std::make_shared<CacheDatabase>(broken), clock);
  LogCapture log;
  EXPECT_NO_THROW(run(failing.save("k", draft(1))));
  EXPECT_EQ(run(failing.load("k")), std::nullopt);
  EXPECT_NO_THROW(run(failing.clear("k")));
  EXPECT_NO_THROW(run(failing.clearAll()));
  EXPECT_EQ(log.matching("[DraftStore] Failed to save draft k: ").size(), 1);
  EXPECT_EQ(log.matching("[DraftStore] Failed to load draft k: ").size(), 1);
  EXPECT_EQ(log.matching("[DraftStore] Failed to clear draft k: ").size(), 1);
  EXPECT_EQ(log.matching("[DraftStore] Failed to clear drafts: ").size(), 1);
}

TEST_F(DraftStoreTest, AClearAllThatCannotReachTheDatabaseIsFinishedAtTheNextStart) {
  run(store.save("composer:new", draft(1)));
  db.reset();
  // The file is out of reach while the drafts are cleared (a folder stands in its place).
  const QString aside = dir.filePath("aside.sqlite");
  ASSERT_TRUE(QFile::rename(path(), aside));
  ASSERT_TRUE(QDir().mkpath(path()));
  {
    DatabaseDraftStore unreachable(std::make_shared<CacheDatabase>(path()), clock);
    run(unreachable.clearAll());
  }
  ASSERT_TRUE(QDir(path()).removeRecursively());
  ASSERT_TRUE(QFile::rename(aside, path()));
  DatabaseDraftStore next(std::make_shared<CacheDatabase>(path()), clock);
  EXPECT_EQ(run(next.load("composer:new")), std::nullopt);
}

}  // namespace
