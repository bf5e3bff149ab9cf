#include "core/widgets/images/image_loader.h"
#include "core/widgets/images/tests/image_fixtures.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <mutex>
#include <thread>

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

// The process's peak resident memory since the last reset, in bytes; -1 where the kernel
// does not let it be reset.
bool resetPeakMemory() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
qint64 peakMemory() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
  }
  return -1;
}

// Bytes the allocator has handed out and not taken back.
qint64 heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return qint64(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 info = mallinfo2();
  return qint64(info.uordblks + info.hblkhd);
#endif
}

// A host on 127.0.0.1, on a thread of its own, that answers a request with a head and, once
// released, a body without end, as fast as the connection takes it.
class EndlessBodyHost {
 public:
  EndlessBodyHost() {
    _thread.start();
    _context.moveToThread(&_thread);
    QMetaObject::invokeMethod(
        &_context, [this] { start(); }, Qt::BlockingQueuedConnection);
  }
  ~EndlessBodyHost() {
    QMetaObject::invokeMethod(
        &_context, [this] { _server.reset(); }, Qt::BlockingQueuedConnection);
    _thread.quit();
    _thread.wait();
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1/endless.png").arg(_port); }
  bool answering() const { return _answering; }
  void release() {
    QMetaObject::invokeMethod(&_context, [this] { pump(); });
  }
  qint64 sent() const { return _sent; }

 private:
  void start() {
    _server = std::make_unique<QTcpServer>();
    _server->listen(QHostAddress::LocalHost);
    _port = _server->serverPort();
    QObject::connect(_server.get(), &QTcpServer::newConnection, _server.get(), [this] {
      _socket = _server->nextPendingConnection();
      QObject::connect(_socket, &QTcpSocket::readyRead, _socket, [this] {
        if (_answering || !_socket->readAll().contains("\r\n\r\n")) return;
        _socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n");
        _answering = true;
      });
      QObject::connect(_socket, &QTcpSocket::bytesWritten, _socket, [this](qint64 bytes) {
        _sent += bytes;
        if (_released) pump();
      });
    });
  }
  void pump() {
    _released = true;
    static const QByteArray chunk(1024 * 1024, 'z');
    while (_socket && _socket->state() == QAbstractSocket::ConnectedState &&
           _socket->bytesToWrite() < 4 * chunk.size()) {
      _socket->write(chunk);
    }
  }

  QThread _thread;
  QObject _context;
  std::unique_ptr<QTcpServer> _server;
  QPointer<QTcpSocket> _socket;  // host thread only
  bool _released = false;        // host thread only
  quint16 _port = 0;
  std::atomic_bool _answering = false;
  std::atomic<qint64> _sent = 0;
};

class ImageLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

  std::shared_ptr<Outcome> load(const QString& url, int pixels) {
    auto outcome = std::make_shared<Outcome>();
    tickets.push_back(
        loader.load({url, pixels}, [outcome](const QImage& image, const QString& error) {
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

TEST_F(ImageLoaderTest, AHeldPictureIsServedFromItsBytesUntilLetGo) {
  server.answerAll(404, "not stored yet");
  const QString url = server.url(QStringLiteral("/files/avatar-1.jpg")).toString();
  loader.hold(url, testing::encodedImage(80, 80));
  auto held = loaded(url, 40);
  EXPECT_TRUE(held->error.isEmpty()) << held->error.toStdString();
  EXPECT_EQ(held->image.size(), QSize(40, 40));
  EXPECT_EQ(server.requestCount(), 0);
  // Another address is fetched as ever; once let go, so is the held one.
  EXPECT_TRUE(loaded(server.url(QStringLiteral("/files/other.jpg")).toString())->image.isNull());
  loader.hold(url, {});
  loader.cache().clear();
  EXPECT_TRUE(loaded(url, 40)->image.isNull());
  EXPECT_EQ(server.requestCount(), 2);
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
  EXPECT_TRUE(announced->error.contains(QStringLiteral("larger")))
      << announced->error.toStdString();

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

TEST(ImageLoaderBounds, AFastEndlessBodyStaysNearTheCapInMemory) {
  QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  constexpr qint64 cap = 4 * 1024 * 1024;
  ImageLoader loader(ImageLoader::Limits{.maxDownloadBytes = cap});
  EndlessBodyHost host;
  LoopbackHttpServer dropping;
  dropping.setHandler(
      [](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) { exchange->drop(); });
  if (!resetPeakMemory()) GTEST_SKIP() << "the kernel does not let the peak memory be reset";
  const qint64 before = peakMemory();

  Outcome endless;
  ImageTicket flood = loader.load({host.url(), 64}, [&](const QImage&, const QString& error) {
    std::lock_guard lock(endless.mutex);
    endless.error = error;
    endless.done = true;
  });
  ASSERT_TRUE(waitUntil([&] { return host.answering(); }));
  // A busy moment on the loader's network thread (another load's outcome runs there) while
  // the body pours in: what arrives meanwhile is all Qt's to buffer, unless it is bounded.
  std::atomic_bool blocked = false;
  ImageTicket other = loader.load({dropping.url(QStringLiteral("/gone.png")).toString(), 64},
                                  [&](const QImage&, const QString&) {
                                    host.release();
                                    QElapsedTimer busy;
                                    busy.start();
                                    while (host.sent() < 32 * cap && busy.elapsed() < 1500) {
                                      std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                    }
                                    blocked = true;
                                  });
  ASSERT_TRUE(waitUntil([&] { return blocked.load(); }));
  ASSERT_TRUE(waitUntil([&] {
    std::lock_guard lock(endless.mutex);
    return endless.done;
  }));
  EXPECT_TRUE(endless.error.contains(QStringLiteral("larger"))) << endless.error.toStdString();
  const qint64 growth = peakMemory() - before;
  EXPECT_LT(growth, cap + 24 * 1024 * 1024) << "peak grew " << growth / 1024 << " KiB";
}

TEST(ImageLoaderBounds, AHostThatTricklesFailsByTheDeadline) {
  QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  ImageLoader loader(ImageLoader::Limits{.deadline = std::chrono::milliseconds(300)});
  LoopbackHttpServer server;
  std::shared_ptr<LoopbackHttpServer::Exchange> trickling;
  server.setHandler([&](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    trickling = exchange;
    exchange->sendHead(200, {{"Content-Type", "image/png"}});
  });
  QTimer drip;
  QObject::connect(&drip, &QTimer::timeout, [&] {
    if (trickling && !trickling->isClosed()) trickling->sendChunk("x");
  });
  drip.start(50);
  Outcome outcome;
  QElapsedTimer elapsed;
  elapsed.start();
  ImageTicket ticket = loader.load({server.url(QStringLiteral("/slow.png")).toString(), 64},
                                   [&](const QImage&, const QString& error) {
                                     std::lock_guard lock(outcome.mutex);
                                     outcome.error = error;
                                     outcome.done = true;
                                   });
  ASSERT_TRUE(waitUntil(
      [&] {
        std::lock_guard lock(outcome.mutex);
        return outcome.done;
      },
      std::chrono::seconds(10)));
  EXPECT_EQ(outcome.error, QStringLiteral("not done within 0.3 s"));
  EXPECT_TRUE(waitUntil([&] { return trickling->isClosed(); }));
}

TEST_F(ImageLoaderTest, AnOversizedHeadIsRefusedAtOnceAndSaysSo) {
  // Qt's own bound on a head lies between these two.
  server.answerAll(200, testing::encodedImage(10, 10),
                   {{"X-Padding", QByteArray(60 * 1024, 'p')}, {"Content-Type", "image/png"}});
  EXPECT_EQ(loaded(server.url(QStringLiteral("/padded.png")).toString())->image.size(),
            QSize(10, 10));
  server.answerAll(200, testing::encodedImage(10, 10),
                   {{"X-Padding", QByteArray(512 * 1024, 'p')}, {"Content-Type", "image/png"}});
  QElapsedTimer elapsed;
  elapsed.start();
  auto refused = loaded(server.url(QStringLiteral("/bloated.png")).toString());
  EXPECT_TRUE(refused->image.isNull());
  EXPECT_EQ(refused->error, QStringLiteral("response headers too large or malformed"));
  EXPECT_LT(elapsed.elapsed(), 15'000);  // not the 30 s inactivity time-out
}

TEST_F(ImageLoaderTest, ARedirectLoopIsReportedAsOne) {
  const QByteArray self = server.url(QStringLiteral("/loop.png")).toEncoded();
  server.answerAll(302, {}, {{"Location", self}});
  auto refused = loaded(QString::fromLatin1(self));
  EXPECT_TRUE(refused->image.isNull());
  EXPECT_EQ(refused->error, QStringLiteral("redirect loop"));
  EXPECT_EQ(server.requestCount(), 1);  // not followed round again
  // Also when the way back passes another address first.
  server.setHandler([](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    const bool there = exchange->request().target == "/there.png";
    exchange->respond(302, {}, {{"Location", there ? "/back.png" : "/there.png"}});
  });
  EXPECT_EQ(loaded(server.url(QStringLiteral("/back.png")).toString())->error,
            QStringLiteral("redirect loop"));
}

TEST_F(ImageLoaderTest, ARedirectChainLoadsWithinTheLimitAndSaysWhyPastIt) {
  // "/hop/<n>" sends the client on to "/hop/<n - 1>", "/hop/0" is the picture; "/ring/<n>"
  // goes round three addresses.
  server.setHandler([](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    const QList<QByteArray> parts = exchange->request().target.split('/');
    const int n = parts.value(2).toInt();
    if (parts.value(1) == "ring") {
      return exchange->respond(302, {}, {{"Location", "/ring/" + QByteArray::number((n + 1) % 3)}});
    }
    if (n == 0) return exchange->respond(200, testing::encodedImage(12, 12));
    exchange->respond(301, {}, {{"Location", "/hop/" + QByteArray::number(n - 1)}});
  });
  const struct {
    const char* path;
    QString error;  // empty: the picture loads
    qsizetype requests;
  } cases[] = {
      {"/hop/1", {}, 2},
      {"/hop/3", {}, 4},
      {"/hop/5", {}, 6},  // the most a picture may be sent on
      {"/hop/6", QStringLiteral("too many redirects"), 6},
      {"/hop/40", QStringLiteral("too many redirects"), 6},
      {"/ring/0", QStringLiteral("redirect loop"), 3},
  };
  for (const auto& c : cases) {
    const qsizetype before = server.requestCount();
    auto outcome = loaded(server.url(QString::fromLatin1(c.path)).toString());
    EXPECT_EQ(outcome->error, c.error) << c.path;
    EXPECT_EQ(outcome->image.size(), c.error.isEmpty() ? QSize(12, 12) : QSize(0, 0)) << c.path;
    EXPECT_EQ(server.requestCount() - before, c.requests) << c.path;
  }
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
  for (const QString& url :
       {QUrl::fromLocalFile(path).toString(), QStringLiteral("qrc:/assets/icons/LICENSE.txt"),
        QStringLiteral(":/assets/icons/LICENSE.txt"),
        QStringLiteral("data:image/png;base64,") +
            QString::fromLatin1(testing::encodedImage(4, 4).toBase64()),
        QStringLiteral("ftp://127.0.0.1/a.png"), QStringLiteral("http:///a.png"), path}) {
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
  QImage tile(100, 100, QImage::Format_ARGB32_Premultiplied);
  const qint64 tileCost = ImageCache::costOf({QStringLiteral("0"), 100}, tile);
  ImageCache cache(3 * tileCost);
  for (int i = 0; i < 3; ++i) cache.insert({QString::number(i), 100}, tile.copy());
  EXPECT_EQ(cache.bytes(), 3 * tileCost);
  ASSERT_TRUE(cache.find({QStringLiteral("0"), 100}));  // 0 is now the most recent
  cache.insert({QStringLiteral("3"), 100}, tile.copy());
  EXPECT_EQ(cache.count(), 3);
  EXPECT_FALSE(cache.find({QStringLiteral("1"), 100}));
  EXPECT_TRUE(cache.find({QStringLiteral("0"), 100}));
  EXPECT_LE(cache.bytes(), 3 * tileCost);
  cache.insert({QStringLiteral("huge"), 1}, QImage(400, 400, QImage::Format_ARGB32));
  EXPECT_FALSE(cache.find({QStringLiteral("huge"), 1}));
  cache.clear();
  EXPECT_EQ(cache.bytes(), 0);
}

TEST_F(ImageLoaderTest, TheCacheCountsWhatItsEntriesReallyCost) {
  // Many tiny pictures: their pixels are nothing beside what each entry takes besides.
  constexpr int pictures = 20'000;
  ImageCache cache(1024 * 1024 * 1024);
  const qint64 before = heapInUse();
  for (int i = 0; i < pictures; ++i) {
    QImage dot(1, 1, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::red);
    cache.insert({QStringLiteral("https://cdn.example/avatars/%1.png").arg(i), 40}, dot);
  }
  const qint64 taken = heapInUse() - before;
  ASSERT_EQ(cache.count(), pictures);
  EXPECT_GT(cache.bytes(), taken * 7 / 10) << "counted " << cache.bytes() << " of " << taken;
  EXPECT_LT(cache.bytes(), taken * 2) << "counted " << cache.bytes() << " of " << taken;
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

// The loader ends its threads with the application; what is under way then, or asked later,
// ends as cancelled, and a ticket cancelled afterwards touches nothing of the stopped loader.
TEST_F(ImageLoaderTest, AStoppedLoaderEndsItsThreadsAndCancelsWhatComesAfter) {
  std::shared_ptr<LoopbackHttpServer::Exchange> stalled;
  server.setHandler([&](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    stalled = exchange;
    exchange->sendHead(200);
  });
  ImageTicket underWay =
      loader.load({server.url(QStringLiteral("/slow")).toString(), 10}, [](auto&&...) {});
  ASSERT_TRUE(waitUntil([&] { return stalled != nullptr; }));
  loader.stop();
  EXPECT_TRUE(waitUntil([&] { return stalled->isClosed(); }));
  underWay.cancel();
  auto after = loaded(server.url(QStringLiteral("/later")).toString());
  EXPECT_EQ(after->error, QStringLiteral("cancelled"));
  EXPECT_TRUE(after->image.isNull());
  loader.stop();
}

}  // namespace
}  // namespace lyrette
