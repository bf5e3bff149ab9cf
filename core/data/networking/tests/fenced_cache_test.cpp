#include "core/data/networking/fenced_cache.h"
#include "core/data/networking/network_cache.h"
#include "core/data/sources/local/cache_database.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

StoredResponse storedAnswer(const QByteArray& body) {
  return StoredResponse{200, body,  {},   {},
                        {},  false, true, QDateTime::fromSecsSinceEpoch(1'750'000'000)};
}

class FencedCacheTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::shared_ptr<NetworkCache> cache = std::make_shared<NetworkCache>(
      std::make_shared<CacheDatabase>(dir.filePath("network_cache.sqlite")));
  std::shared_ptr<FencedCache> fence = FencedCache::over(cache);
};

TEST_F(FencedCacheTest, OneFencePerNetworkCache) {
  EXPECT_EQ(FencedCache::over(cache), fence);
  run(fence->clear());
  EXPECT_EQ(FencedCache::over(cache)->generation(), 1);
  auto other =
      std::make_shared<NetworkCache>(std::make_shared<CacheDatabase>(dir.filePath("other.sqlite")));
  EXPECT_NE(FencedCache::over(other), fence);
}

TEST_F(FencedCacheTest, KeysCarryTheGenerationOfTheirRequest) {
  const QUrl url("https://api.example/api/mail?cursor=a b");
  EXPECT_EQ(fence->keyOf("GET", url), "0|GET:https://api.example/api/mail?cursor=a%20b");
  run(fence->clear());
  run(fence->clear());
  EXPECT_TRUE(fence->keyOf("GET", url).startsWith("2|GET:"));
}

TEST_F(FencedCacheTest, KeysWithoutAGenerationAreUsedWhole) {
  run(fence->clear());  // generation 1: nothing below may be taken for a stale generation
  for (const QString key : {"GET:https://api/x", "|GET:https://api/x", "v2|GET:https://api/x",
                            "GET:https://api/x?a=1|2"}) {
    SCOPED_TRACE(key.toStdString());
    run(fence->set(key, storedAnswer(key.toUtf8())));
    EXPECT_EQ(run(cache->get(key)), storedAnswer(key.toUtf8()));
    EXPECT_EQ(run(fence->get(key)), storedAnswer(key.toUtf8()));
  }
}

TEST_F(FencedCacheTest, ReadsIgnoreTheGeneration) {
  run(cache->set("GET:https://api/x", storedAnswer("stored")));
  EXPECT_EQ(run(fence->get("0|GET:https://api/x")), storedAnswer("stored"));
  EXPECT_EQ(run(fence->get("17|GET:https://api/x")), storedAnswer("stored"));
}

TEST_F(FencedCacheTest, AnAnswerStartedBeforeAWipeIsDropped) {
  const QUrl url("https://api/profile");
  const QString before = fence->keyOf("GET", url);
  run(fence->clear());
  const QString after = fence->keyOf("GET", url);
  LogCapture log;
  run(fence->set(before, storedAnswer("previous account")));
  EXPECT_EQ(run(fence->get(after)), std::nullopt);
  EXPECT_EQ(log.matching("[FencedCache]"),
            QStringList{"verbose1 [FencedCache] Dropped a response started before the last wipe"});
  run(fence->set(after, storedAnswer("this account")));
  EXPECT_EQ(run(fence->get(after)), storedAnswer("this account"));
}

TEST_F(FencedCacheTest, AWriteAlreadyOnItsWayIsRemovedByTheWipeBehindIt) {
  const QString key = fence->keyOf("GET", QUrl("https://api/mail"));
  // Both start before either is awaited: the write reaches the worker first.
  auto write = fence->set(key, storedAnswer("in flight"));
  auto wipe = fence->clear();
  run(std::move(write));
  run(std::move(wipe));
  EXPECT_EQ(run(cache->get("GET:https://api/mail")), std::nullopt);
}

}  // namespace
