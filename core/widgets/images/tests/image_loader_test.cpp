#include "core/widgets/images/image_loader.h"
#include "core/widgets/images/tests/image_fixtures.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

namespace lyrette {
namespace {

using testing::LoopbackHttpServer;
using testing::waitUntil;

// One load's outcome, written on the loader's threads.
struct Outcome {
  std::mutex mutex;
  bool done = false;
  QImage image;
  QString error;
};

class ImageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

  std::shared_ptr<Outcome> load(const QString& url, int pixels) {
    auto outcome = std::make_shared<Outcome>();
    tickets.push_back(loader.load({url, pixels}, [outcome](const QImage& image, const QString& error) {
      std::lock_guard lock(outcome->mutex);
      outcome->image = image;
      outcome->error = error;
      outcome->done = true;
    }));
    return outcome;
  }
  // Loads and waits (running the event loop, which serves the loopback server).
  std::shared_ptr<Outcome> loaded(const QString& url, int pixels = 64) {
    auto outcome = load(url, pixels);
    EXPECT_TRUE(waitUntil([&] {
      std::lock_guard lock(outcome->mutex);
      return outcome->done;
    }));
    return outcome;
  }

  LoopbackHttpServer server;
  ImageLoader loader;
  std::vector<ImageTicket> tickets;
};

TEST_F(ImageLoaderTest, DecodesAtSlotSizeAndServesTheCacheNext) {
  server.answerAll(200, testing::encodedImage(300, 200), {{"Content-Type", "image/png"}});
  const QString url = server.url(QStringLiteral("/cover.png?size=large")).toString();
  auto first = loaded(url, 50);
  EXPECT_TRUE(first->error.isEmpty()) << first->error.toStdString();
  EXPECT_EQ(first->image.size(), QSize(75, 50));
  auto again = loaded(url, 50);
  EXPECT_EQ(again->image.size(), QSize(75, 50));
  EXPECT_EQ(server.requestCount(), 1);
  // Another slot size is another entry.
  EXPECT_EQ(loaded(url, 100)->image.size(), QSize(150, 100));
  EXPECT_EQ(server.requestCount(), 2);
  EXPECT_EQ(loader.cache().count(), 2);
}

TEST_F(ImageLoaderTest, AFailureIsNeverCachedSoTheNextLoadFetchesAgain) {
  int served = 0;
  server.setHandler([&](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    if (served++ == 0) return exchange->respond(404, "not here");
    exchange->respond(200, testing::encodedImage(40, 40));
  });
  const QString url = server.url(QStringLiteral("/avatar.png")).toString();
  auto failed = loaded(url);
  EXPECT_TRUE(failed->image.isNull());
  EXPECT_EQ(failed->error, QStringLiteral("HTTP status 404"));
  EXPECT_EQ(loader.cache().count(), 0);
  auto reloaded = loaded(url);
  EXPECT_EQ(reloaded->image.size(), QSize(40, 40));
  EXPECT_EQ(server.requestCount(), 2);
}

TEST_F(ImageLoaderTest, ABodyPastTheCapIsCutOff) {
  // Announced by its length, and streamed without one.
  server.answerAll(200, QByteArray(20 * 1024 * 1024, 'x'));
  auto announced = loaded(server.url(QStringLiteral("/big")).toString());
  EXPECT_TRUE(announced->image.isNull());
  EXPECT_TRUE(announced->error.contains(QStringLiteral("larger"))) << announced->error.toStdString();

  std::shared_ptr<LoopbackHttpServer::Exchange> streaming;
  server.setHandler([&](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    streaming = exchange;
    exchange->sendHead(200);
  });
  auto streamed = load(server.url(QStringLiteral("/endless")).toString(), 64);
  const QByteArray chunk(1024 * 1024, 'y');
  for (int i = 0; i < 20 && !streamed->done; ++i) {
    ASSERT_TRUE(waitUntil([&] { return streaming != nullptr; }));
    if (streaming->isClosed()) break;
    streaming->sendChunk(chunk);
    waitUntil([&] { return streamed->done; }, std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(waitUntil([&] { return streamed->done; }));
  EXPECT_TRUE(streamed->error.contains(QStringLiteral("larger"))) << streamed->error.toStdString();
  EXPECT_TRUE(waitUntil([&] { return streaming->isClosed(); }));
}

TEST_F(ImageLoaderTest, AHugePictureHeaderIsRefused) {
  server.answerAll(200, testing::pngHeaderOnly(30000, 30000));
  auto bomb = loaded(server.url(QStringLiteral("/bomb.png")).toString());
  EXPECT_TRUE(bomb->image.isNull());
  EXPECT_TRUE(bomb->error.contains(QStringLiteral("too large"))) << bomb->error.toStdString();
}

TEST_F(ImageLoaderTest, OnlyHttpAndHttpsAreFetched) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("local.png"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(testing::encodedImage(20, 20));
  file.close();
  testing::LogCapture log;
  for (const QString& url : {QUrl::fromLocalFile(path).toString(),
                             QStringLiteral("qrc:/assets/icons/LICENSE.txt"),
                             QStringLiteral(":/assets/icons/LICENSE.txt"),
                             QStringLiteral("data:image/png;base64,") +
                                 QString::fromLatin1(testing::encodedImage(4, 4).toBase64()),
                             QStringLiteral("ftp://127.0.0.1/a.png"), QStringLiteral("http:///a.png"),
                             path}) {
    auto outcome = loaded(url);
    EXPECT_TRUE(outcome->image.isNull()) << url.toStdString();
    EXPECT_TRUE(outcome->error.startsWith(QStringLiteral("refused"))) << url.toStdString();
  }
  EXPECT_EQ(server.requestCount(), 0);
  EXPECT_EQ(log.matching(QStringLiteral("[ImageLoader] Refused")).size(), 7);
}

TEST_F(ImageLoaderTest, ARedirectMayNotLeaveHttp) {
  server.setHandler([&](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    if (exchange->request().target == "/moved") {
      return exchange->respond(302, {}, {{"Location", "file:///etc/hostname"}});
    }
    exchange->respond(302, {}, {{"Location", "/real.png"}});
  });
  auto refused = loaded(server.url(QStringLiteral("/moved")).toString());
  EXPECT_TRUE(refused->image.isNull());
  server.setHandler([&](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    if (exchange->request().target == "/real.png") {
      return exchange->respond(200, testing::encodedImage(10, 10));
    }
    exchange->respond(302, {}, {{"Location", "/real.png"}});
  });
  EXPECT_EQ(loaded(server.url(QStringLiteral("/old.png")).toString())->image.size(), QSize(10, 10));
}

TEST_F(ImageLoaderTest, TheCacheKeepsItsByteBoundLeastRecentlyUsedFirstOut) {
  ImageCache cache(3 * 100 * 100 * 4);
  QImage tile(100, 100, QImage::Format_ARGB32_Premultiplied);
  for (int i = 0; i < 3; ++i) cache.insert({QString::number(i), 100}, tile.copy());
  ASSERT_TRUE(cache.find({QStringLiteral("0"), 100}));  // 0 is now the most recent
  cache.insert({QStringLiteral("3"), 100}, tile.copy());
  EXPECT_EQ(cache.count(), 3);
  EXPECT_FALSE(cache.find({QStringLiteral("1"), 100}));
  EXPECT_TRUE(cache.find({QStringLiteral("0"), 100}));
  EXPECT_LE(cache.bytes(), 3 * 100 * 100 * 4);
  cache.insert({QStringLiteral("huge"), 1}, QImage(400, 400, QImage::Format_ARGB32));
  EXPECT_FALSE(cache.find({QStringLiteral("huge"), 1}));
}

TEST_F(ImageLoaderTest, ACancelledLoadEndsOnceAndStopsTheTransfer) {
  std::shared_ptr<LoopbackHttpServer::Exchange> stalled;
  server.setHandler([&](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    stalled = exchange;
    exchange->sendHead(200);
  });
  std::atomic_int calls = 0;
  ImageTicket ticket = loader.load({server.url(QStringLiteral("/slow")).toString(), 10},
                                   [&](const QImage&, const QString&) { ++calls; });
  ASSERT_TRUE(waitUntil([&] { return stalled != nullptr; }));
  ticket.cancel();
  EXPECT_TRUE(waitUntil([&] { return stalled->isClosed(); }));
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace lyrette
