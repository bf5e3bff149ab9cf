#include "core/data/networking/network_cache.h"
#include "core/data/networking/in_memory_response_cache.h"
#include "core/data/networking/wire_schema_check.h"
#include "core/data/sources/local/cache_database.h"
#include "core/data/sources/local/preference_store.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'750'000'000);

StoredResponse answer(const QByteArray& body, QDateTime storedAt = t0) {
  return StoredResponse{
      200, body, {{"Content-Type", "application/json"}}, "OK", body.size(), false, true, storedAt};
}

QString key(int i) {
  return QStringLiteral("GET:https://api/items/%1").arg(i, 4, 10, QLatin1Char('0'));
}

class NetworkCacheTest : public ::testing::Test {
 protected:
  QString path() const { return dir.filePath("network_cache.sqlite"); }
  std::shared_ptr<NetworkCache> openCache(const QString& file) {
    return std::make_shared<NetworkCache>(std::make_shared<CacheDatabase>(file));
  }
  qint64 rows(CacheDatabase& db) {
    return run(db.run<qint64>([](SqlConnection& c) {
      qint64 n = 0;
      c.query(QStringLiteral("SELECT count(*) FROM http_cache_entries"), {},
              [&](const SqlRow& row) { n = row.integer(0); });
      return n;
    }));
  }

  QTemporaryDir dir;
};

TEST_F(NetworkCacheTest, StoresEveryFieldButNeverCookiesOrCredentials) {
  auto cache = openCache(path());
  StoredResponse sent{203,
                      QByteArray("\x00\x01 binary", 9),
                      {{"Content-Type", "application/json"},
                       {"ETag", "\"v1\""},
                       {"Set-Cookie", "session=secret"},
                       {"cookie", "a=b"},
                       {"Authorization", "Bearer abc"},
                       {"Proxy-Authorization", "Basic xyz"}},
                      std::nullopt,
                      std::nullopt,
                      true,
                      false,
                      QDateTime::fromMSecsSinceEpoch(1'750'000'000'456)};
  run(cache->set("GET:https://api/x?a=1", sent));
  const auto read = run(cache->get("GET:https://api/x?a=1"));
  ASSERT_TRUE(read);
  StoredResponse expected = sent;
  expected.headers = {{"Content-Type", "application/json"}, {"ETag", "\"v1\""}};
  expected.storedAt = QDateTime::fromSecsSinceEpoch(1'750'000'000);
  EXPECT_EQ(*read, expected);
  EXPECT_EQ(run(cache->get("GET:https://api/other")), std::nullopt);
  EXPECT_FALSE(cache->usesMemoryFallback());
}

TEST_F(NetworkCacheTest, StoringAnExistingKeyReplacesItsRowAndTime) {
  auto db = std::make_shared<CacheDatabase>(path());
  auto cache = std::make_shared<NetworkCache>(db);
  run(cache->set(key(1), answer("old", t0)));
  run(cache->set(key(1), answer("new", t0.addSecs(60))));
  EXPECT_EQ(rows(*db), 1);
  EXPECT_EQ(run(cache->get(key(1))), answer("new", t0.addSecs(60)));
}

TEST_F(NetworkCacheTest, KeepsTheNewest1024Answers) {
  struct Case {
    const char* name;
    bool sameSecond;
    int gone;  // the one answer evicted by the 1025th
  };
  for (const Case c :
       {Case{"oldest goes", false, 0}, Case{"within a second, last key goes", true, 1024}}) {
    SCOPED_TRACE(c.name);
    QTemporaryDir caseDir;
    auto db = std::make_shared<CacheDatabase>(caseDir.filePath("network_cache.sqlite"));
    auto cache = std::make_shared<NetworkCache>(db);
    for (int i = 0; i <= 1024; ++i) {
      run(cache->set(key(i), answer("x", c.sameSecond ? t0 : t0.addSecs(i))));
    }
    EXPECT_EQ(rows(*db), 1024);
    EXPECT_EQ(run(cache->get(key(c.gone))), std::nullopt);
    for (int kept : {0, 1, 1023, 1024}) {
      if (kept != c.gone) {
        EXPECT_TRUE(run(cache->get(key(kept)))) << kept;
      }
    }
  }
}

TEST_F(NetworkCacheTest, ABrokenDatabaseIsReportedOnceThenMemoryServes) {
  struct Case {
    const char* name;
    std::function<void(const QString&)> spoil;
  };
  const std::vector<Case> cases = {
      {"corrupt file",
       [](const QString& p) {
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write(QByteArray(8192, '\x5a'));
       }},
      {"unreadable: a folder in its place",
       [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir caseDir;
    const QString file = caseDir.filePath("network_cache.sqlite");
    c.spoil(file);
    auto cache = openCache(file);
    LogCapture log;
    EXPECT_EQ(run(cache->get(key(1))), std::nullopt);
    EXPECT_TRUE(cache->usesMemoryFallback());
    run(cache->set(key(1), answer("kept in memory")));
    EXPECT_EQ(run(cache->get(key(1))), answer("kept in memory"));
    run(cache->clear());
    EXPECT_EQ(run(cache->get(key(1))), std::nullopt);
    const QStringList errors = log.matching("NetworkCache.");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("error NetworkCache.get | ")) << errors[0].toStdString();
  }
}

TEST_F(NetworkCacheTest, ConcurrentCallsOnABrokenDatabaseReportOnce) {
  QFile f(path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(8192, '\x5a'));
  f.close();
  auto cache = openCache(path());
  LogCapture log;
  auto first = cache->set(key(1), answer("a"));
  auto second = cache->set(key(2), answer("b"));
  run(std::move(first));
  run(std::move(second));
  EXPECT_EQ(log.matching("NetworkCache.").size(), 1);
  EXPECT_TRUE(run(cache->get(key(1))));
  EXPECT_TRUE(run(cache->get(key(2))));
}

TEST_F(NetworkCacheTest, StoredHeadersNestedTooDeepAreUnreadableAndOneAnswerCanBeRemoved) {
  auto db = std::make_shared<CacheDatabase>(path());
  auto cache = std::make_shared<NetworkCache>(db);
  run(cache->set(key(1), answer("{}")));
  run(cache->set(key(2), answer("{}")));
  run(cache->remove(key(2)));
  EXPECT_EQ(rows(*db), 1);
  const QString deep = QString::fromLatin1("{\"a\":" + lyrette::testing::deeplyNestedJson(100'000) +
                                           ",\"b\":\"c\"}");
  run(db->run<void>([deep](SqlConnection& c) {
    c.execute(QStringLiteral("UPDATE http_cache_entries SET headers = ?"), {deep});
  }));
  LogCapture log;
  EXPECT_EQ(run(cache->get(key(1))), std::nullopt);
  EXPECT_TRUE(cache->usesMemoryFallback());
}

TEST_F(NetworkCacheTest, AWipeThatCannotReachTheDatabaseIsFinishedAtTheNextStart) {
  auto db = std::make_shared<CacheDatabase>(path());
  auto cache = std::make_shared<NetworkCache>(db);
  run(cache->set(key(1), answer("account A")));
  // A row whose headers cannot be read makes the database fail for this process.
  run(db->run<void>([](SqlConnection& c) {
    c.execute(QStringLiteral("UPDATE http_cache_entries SET headers = '[1]'"));
  }));
  LogCapture log;
  EXPECT_EQ(run(cache->get(key(1))), std::nullopt);
  ASSERT_TRUE(cache->usesMemoryFallback());
  run(cache->clear());  // reaches memory only; the row of account A stays on disk for now
  EXPECT_EQ(rows(*db), 1);
  cache.reset();
  db.reset();

  auto nextDb = std::make_shared<CacheDatabase>(path());
  auto next = std::make_shared<NetworkCache>(nextDb);
  EXPECT_EQ(run(next->get(key(1))), std::nullopt);
  EXPECT_EQ(rows(*nextDb), 0);
  EXPECT_FALSE(next->usesMemoryFallback());
}

// A fresh profile (no version) is cleared and recorded in silence; answers of another schema
// are cleared with a line that says which.
TEST_F(NetworkCacheTest, WireSchemaCheckClearsOnceAndRecordsTheVersion) {
  struct Case {
    std::optional<qint64> stored;
    bool clears;
    QStringList logged;
  };
  for (const Case& c :
       {Case{std::nullopt, true, {}},
        Case{6, true, {"info Network cache cleared: wire schema bumped from 6 to 7"}},
        Case{8, true, {"info Network cache cleared: wire schema 8 is newer than this build's 7"}},
        Case{7, false, {}}}) {
    SCOPED_TRACE(c.stored.value_or(-1));
    QTemporaryDir caseDir;
    auto preferences = run(PreferenceStore::open(caseDir.filePath("preferences.json")));
    if (c.stored) {
      ASSERT_TRUE(run(preferences->setInt("cache.schema_version", *c.stored)));
    }
    const QString file = caseDir.filePath("network_cache.sqlite");
    auto cache = openCache(file);
    run(cache->set(key(1), answer("stored under an older shape")));
    LogCapture log;
    run(checkWireSchema(*cache, *preferences));
    EXPECT_EQ(run(cache->get(key(1))).has_value(), !c.clears);
    EXPECT_EQ(preferences->getInt("cache.schema_version"), 7);
    EXPECT_EQ(log.matching("Network cache cleared"), c.logged);
    // The next start does nothing.
    run(cache->set(key(2), answer("fresh")));
    run(checkWireSchema(*cache, *preferences));
    EXPECT_TRUE(run(cache->get(key(2))));
  }
}

TEST_F(NetworkCacheTest, WireSchemaCheckOnABrokenDatabaseLeavesTheVersionForTheNextStart) {
  auto preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
  ASSERT_TRUE(run(preferences->setInt("cache.schema_version", 6)));
  ASSERT_TRUE(QDir().mkpath(path()));
  auto cache = openCache(path());
  LogCapture log;
  run(checkWireSchema(*cache, *preferences));
  EXPECT_TRUE(cache->usesMemoryFallback());
  EXPECT_EQ(preferences->getInt("cache.schema_version"), 6);
  EXPECT_EQ(log.matching("NetworkCache.clear | ").size(), 1);
  EXPECT_TRUE(log.matching("Network cache cleared").isEmpty());
}

// Preferences the store could neither read nor set aside are not replaced by the version.
TEST_F(NetworkCacheTest, WireSchemaCheckLeavesPreferencesTheStoreRefused) {
  const QString prefs = dir.filePath("preferences.json");
  for (int n = 1; n <= PreferenceStore::kAsideNames; ++n) {
    ASSERT_TRUE(
        QDir().mkpath(prefs + ".corrupt" + (n == 1 ? QString() : "." + QString::number(n))));
  }
  const QByteArray broken = R"({"app_locale": "de", "theme_mode": 2,)";
  {
    QFile file(prefs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(broken);
  }
  auto preferences = run(PreferenceStore::open(prefs));
  auto cache = openCache(path());
  run(checkWireSchema(*cache, *preferences));
  QFile file(prefs);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), broken);
}

TEST(InMemoryResponseCacheTest, EvictsTheLeastRecentlyUsedWhereAReadIsAUse) {
  InMemoryResponseCache cache;
  for (int i = 0; i < 1024; ++i) cache.set(key(i), answer("x"));
  EXPECT_TRUE(cache.get(key(0)));         // now the most recently used
  cache.set(key(5), answer("replaced"));  // an existing key evicts nothing
  EXPECT_EQ(cache.size(), 1024);
  cache.set(key(2000), answer("y"));
  EXPECT_EQ(cache.size(), 1024);
  EXPECT_FALSE(cache.get(key(1)));
  EXPECT_TRUE(cache.get(key(0)));
  EXPECT_EQ(cache.get(key(5)), answer("replaced"));
}

}  // namespace
