#include "core/data/networking/fenced_swr_cache.h"
#include "core/data/networking/fenced_cache.h"
#include "core/data/networking/network_cache.h"
#include "core/data/sources/local/cache_database.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::run;

namespace {

class FencedSwrCacheTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::shared_ptr<NetworkCache> network = std::make_shared<NetworkCache>(
      std::make_shared<CacheDatabase>(dir.filePath("network_cache.sqlite")));
  std::shared_ptr<FencedCache> fence = FencedCache::over(network);
  FencedSwrCache cache{fence};
};

TEST_F(FencedSwrCacheTest, AnswersTravelFieldByFieldBothWays) {
  netmw::CachedResponse cached;
  cached.statusCode = 203;
  cached.bodyBytes = "{\"items\":[]}";
  cached.headers.set("Content-Type", "application/json");
  cached.headers.set("ETag", "\"v7\"");
  cached.reasonPhrase = "Non-Authoritative";
  cached.contentLength = 12;
  cached.isRedirect = true;
  cached.persistentConnection = false;
  cached.storedAt = QDateTime::fromSecsSinceEpoch(1'750'000'000);

  const QString key = fence->keyOf("GET", QUrl("https://api.example/api/mail"));
  run(cache.set(key, cached));

  const auto stored = run(fence->get(key));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->statusCode, 203);
  EXPECT_EQ(stored->bodyBytes, cached.bodyBytes);
  EXPECT_EQ(stored->headers.value("ETag"), "\"v7\"");
  EXPECT_EQ(stored->reasonPhrase, cached.reasonPhrase);
  EXPECT_EQ(stored->contentLength, 12);
  EXPECT_TRUE(stored->isRedirect);
  EXPECT_FALSE(stored->persistentConnection);

  const auto back = run(cache.get(key));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->statusCode, 203);
  EXPECT_EQ(back->bodyBytes, cached.bodyBytes);
  EXPECT_EQ(back->headers.value("Content-Type"), QByteArray("application/json"));
  EXPECT_EQ(back->headers.value("etag"), QByteArray("\"v7\""));
  EXPECT_EQ(back->reasonPhrase, cached.reasonPhrase);
  EXPECT_EQ(back->contentLength, 12);
  EXPECT_TRUE(back->isRedirect);
  EXPECT_FALSE(back->persistentConnection);
  EXPECT_EQ(back->storedAt.toSecsSinceEpoch(), 1'750'000'000);

  EXPECT_FALSE(run(cache.get(fence->keyOf("GET", QUrl("https://api.example/api/other")))));
}

TEST_F(FencedSwrCacheTest, KeysAreTheFencesAndClearRaisesIt) {
  const auto keyOf = FencedSwrCache::keyOf(fence);
  const netmw::HttpRequest request("GET", QUrl("https://api.example/api/mail?cursor=a b"));
  EXPECT_EQ(keyOf(request), "0|GET:https://api.example/api/mail?cursor=a%20b");

  netmw::CachedResponse cached;
  cached.statusCode = 200;
  cached.bodyBytes = "{}";
  run(cache.set(keyOf(request), cached));
  run(cache.clear());
  EXPECT_EQ(fence->generation(), 1);
  EXPECT_TRUE(keyOf(request).startsWith("1|GET:"));
  EXPECT_FALSE(run(cache.get(keyOf(request))));
}

TEST_F(FencedSwrCacheTest, AnAnswerThatIsNotJsonIsNeitherStoredNorServedAndIsDropped) {
  const QString key = fence->keyOf("GET", QUrl("https://api.example/api/library"));
  const QByteArray bodies[] = {
      "{\"items\":[{\"note\":" + lyrette::testing::deeplyNestedJson(100'000) + ",\"id\":\"a\"}]}",
      "<html>not json</html>",
  };
  for (const QByteArray& body : bodies) {
    SCOPED_TRACE(body.left(20).toStdString());
    netmw::CachedResponse cached;
    cached.statusCode = 200;
    cached.bodyBytes = body;
    run(cache.set(key, cached));
    EXPECT_FALSE(run(fence->get(key)));

    // One stored before this check existed: dropped at its first read, from the file too.
    StoredResponse stored;
    stored.statusCode = 200;
    stored.bodyBytes = body;
    run(fence->set(key, stored));
    ASSERT_TRUE(run(fence->get(key)));
    EXPECT_FALSE(run(cache.get(key)));
    EXPECT_FALSE(run(fence->get(key)));
  }
  // An empty body is an answer too (a 204).
  netmw::CachedResponse empty;
  empty.statusCode = 204;
  run(cache.set(key, empty));
  EXPECT_TRUE(run(cache.get(key)));
}

}  // namespace
