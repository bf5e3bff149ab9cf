// The self-update layer against a release feed on a loopback server, with releases signed in
// the test by a key of its own: a good release installs and restarts; a tampered download, a
// wrong signature, an oversized download and a downgrade are refused with the installed file
// untouched; plain http, a missing key and a copy that was not installed never start it.

#include "core/app/links/link_channel.h"
#include "core/app/updates/self_updater.h"
#include "core/app/updates/update_signature.h"
#include "core/app/updates/updates_state_controller.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTimer>

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::LoopbackHttpServer;
using lyrette::testing::run;

namespace {

// An Ed25519 key pair made for the test.
class SigningKey {
 public:
  SigningKey() : _key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free) {}

  QByteArray publicKey() const {
    QByteArray raw(UpdateSignature::publicKeyBytes, '\0');
    size_t size = raw.size();
    EVP_PKEY_get_raw_public_key(_key.get(), reinterpret_cast<unsigned char*>(raw.data()), &size);
    return raw;
  }

  QByteArray sign(const QByteArray& message) const {
    QByteArray signature(UpdateSignature::signatureBytes, '\0');
    size_t size = signature.size();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    EVP_MD_CTX_free);
    EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, _key.get());
    EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                   reinterpret_cast<const unsigned char*>(message.constData()), message.size());
    return signature;
  }

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> _key;
};

const QByteArray kInstalled = "#!/bin/sh\necho old\n";
const QByteArray kRelease = QByteArray("#!/bin/sh\necho new\n").repeated(4000);

class ReleaseFeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    ASSERT_TRUE(dir.isValid());
    installedPath = dir.filePath("Lyrette.AppImage");
    QFile installed(installedPath);
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.write(kInstalled);
    installed.close();
    installed.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner);
    server.setHandler([this](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
      if (exchange->request().target == "/releases") {
        exchange->respond(200, feed);
      } else if (exchange->request().target == "/files/Lyrette-next.AppImage") {
        exchange->respond(200, served);
      } else {
        exchange->respond(404);
      }
    });
    publish(QStringLiteral("1.1.0"), kRelease, kRelease, key);
  }

  // Puts a release on the feed: signed over signedBytes by signer, served as servedBytes.
  void publish(const QString& version, const QByteArray& signedBytes, const QByteArray& servedBytes,
               const SigningKey& signer, const QByteArray& shaTail = {}) {
    const QByteArray sha =
        QCryptographicHash::hash(signedBytes, QCryptographicHash::Sha256).toHex() + shaTail;
    const QByteArray signature =
        signer.sign(UpdateSignature::signedText(version, signedBytes.size(), sha));
    nlohmann::ordered_json document{{"version", version.toStdString()},
                                    {"url", "/files/Lyrette-next.AppImage"},
                                    {"size", signedBytes.size()},
                                    {"sha256", sha.toStdString()},
                                    {"signature", signature.toBase64().toStdString()}};
    feed = QByteArray::fromStdString(document.dump());
    served = servedBytes;
  }

  ReleaseFeedChannel::Config config() {
    ReleaseFeedChannel::Config config;
    config.feed = server.url(QStringLiteral("/releases"));
    config.publicKey = key.publicKey();
    config.installedPath = installedPath;
    config.installedVersion = QStringLiteral("1.0.0");
    config.allowLoopbackHttp = true;
    config.launch = [this](const QString& program, const QStringList&) {
      launched << program;
      return true;
    };
    config.quit = [this] { ++quits; };
    return config;
  }

  std::shared_ptr<SelfUpdater> attach() { return run(SelfUpdater::attach(config())); }

  QByteArray installedBytes() const {
    QFile file(installedPath);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }
  // What lies beside the installed file: the file alone once nothing is staged.
  QStringList folder() const {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  QTemporaryDir dir;
  QString installedPath;
  LoopbackHttpServer server;
  SigningKey key;
  QByteArray feed;
  QByteArray served;
  QStringList launched;
  int quits = 0;
};

}  // namespace

TEST_F(ReleaseFeedTest, AGoodReleaseDownloadsWithProgressReplacesTheFileAndRestarts) {
  auto updater = attach();
  ASSERT_NE(updater, nullptr);
  UpdatesStateController controller(updater);
  QList<int> progress;
  QObject::connect(&controller, &UpdatesStateController::stateChanged, &controller, [&] {
    if (controller.state().progress) progress << *controller.state().progress;
  });
  run(controller.sync());
  ASSERT_EQ(controller.state().stateType, StateType::success) << controller.state().failed();
  EXPECT_TRUE(controller.state().ready);
  EXPECT_EQ(controller.state().offer, UpdateOffer{QStringLiteral("1.1.0")});
  ASSERT_FALSE(progress.isEmpty());
  EXPECT_EQ(progress.first(), 0);
  EXPECT_EQ(progress.last(), 100);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // Staged beside the installed file; nothing replaced before the restart.
  EXPECT_EQ(installedBytes(), kInstalled);
  EXPECT_EQ(folder().size(), 2);

  run(controller.restart());
  EXPECT_EQ(installedBytes(), kRelease);
  EXPECT_TRUE(QFileInfo(installedPath).isExecutable());
  EXPECT_EQ(folder(), QStringList{"Lyrette.AppImage"});
  EXPECT_EQ(launched, QStringList{QFileInfo(installedPath).absoluteFilePath()});
  EXPECT_EQ(quits, 1);
}

TEST_F(ReleaseFeedTest, RefusedReleasesLeaveTheInstalledFileUntouched) {
  SigningKey stranger;
  QByteArray tampered = kRelease;
  tampered[100] = 'X';
  struct Case {
    const char* name;
    std::function<void()> publishIt;
    bool offered;  // the check still offers it (the download is what fails)
  };
  const Case cases[] = {
      {"tampered download", [&] { publish("1.1.0", kRelease, tampered, key); }, true},
      {"longer download", [&] { publish("1.1.0", kRelease, kRelease + "more", key); }, true},
      {"wrong signature", [&] { publish("1.1.0", kRelease, kRelease, stranger); }, false},
      {"downgrade", [&] { publish("0.9.0", kRelease, kRelease, key); }, false},
      {"same version", [&] { publish("1.0.0", kRelease, kRelease, key); }, false},
      {"hash with a line break", [&] { publish("1.1.0", kRelease, kRelease, key, "\n"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.publishIt();
    auto updater = attach();
    ASSERT_NE(updater, nullptr);
    UpdatesStateController controller(updater);
    LogCapture log;
    run(controller.sync());
    EXPECT_FALSE(controller.state().ready);
    EXPECT_EQ(controller.state().offer.has_value(), c.offered);
    EXPECT_EQ(installedBytes(), kInstalled);
    EXPECT_EQ(folder(), QStringList{"Lyrette.AppImage"});
    // Nothing to restart into.
    run(controller.restart());
    EXPECT_TRUE(launched.isEmpty());
  }
  // The downgrade is said once in the log; a refusal is a failure, not "up to date".
  publish("0.9.0", kRelease, kRelease, key);
  LogCapture log;
  auto updater = attach();
  EXPECT_EQ(run(updater->check()), std::nullopt);
  EXPECT_EQ(log.matching("downgrades are refused").size(), 1);
  publish("1.1.0", kRelease, kRelease, stranger);
  EXPECT_THROW(run(updater->check()), ReleaseRefusedError);
}

TEST_F(ReleaseFeedTest, AServerThatTricklesFailsTheCheckAndTheDownloadByTheirDeadlines) {
  // A byte every 40 ms: never silent long enough for the transfer time-out.
  QTimer trickle;
  trickle.setInterval(40);
  std::vector<std::shared_ptr<LoopbackHttpServer::Exchange>> slow;
  QObject::connect(&trickle, &QTimer::timeout, [&] {
    for (auto& exchange : slow) exchange->sendChunk("x");
  });
  trickle.start();
  const auto trickleOn = [&](const QByteArray& target) {
    server.setHandler([&, target](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
      if (exchange->request().target == target) {
        exchange->sendHead(200);
        slow.push_back(exchange);
      } else if (exchange->request().target == "/releases") {
        exchange->respond(200, feed);
      } else {
        exchange->respond(404);
      }
    });
  };
  auto settings = config();
  settings.feedDeadline = std::chrono::milliseconds(300);
  settings.downloadGrace = std::chrono::milliseconds(300);
  settings.downloadFloorBytesPerSecond = qint64(1) << 40;

  trickleOn("/releases");
  auto updater = run(SelfUpdater::attach(settings));
  ASSERT_NE(updater, nullptr);
  try {
    run(updater->check());
    ADD_FAILURE() << "the check did not fail";
  } catch (const ReleaseRefusedError&) {
    ADD_FAILURE() << "a deadline is a transport failure, not a refusal";
  } catch (const std::runtime_error& error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains("not done within 0.3 s")) << error.what();
  }

  trickleOn("/files/Lyrette-next.AppImage");
  UpdatesStateController controller(updater);
  run(controller.sync());
  EXPECT_EQ(controller.state().stateType, StateType::failure);
  EXPECT_FALSE(controller.state().ready);
  EXPECT_EQ(installedBytes(), kInstalled);
  EXPECT_EQ(folder(), QStringList{"Lyrette.AppImage"});
}

TEST_F(ReleaseFeedTest, ASyncQueuedBehindADownloadChecksAgainWithoutFetchingTheReleaseAgain) {
  int feeds = 0;
  int files = 0;
  server.setHandler([&](std::shared_ptr<LoopbackHttpServer::Exchange> exchange) {
    if (exchange->request().target == "/releases") {
      ++feeds;
      exchange->respond(200, feed);
    } else {
      ++files;
      exchange->respond(200, served);
    }
  });
  UpdatesStateController controller(attach());
  bool firstDone = false;
  bool secondDone = false;
  auto first = lyrette::testing::markingEnd(controller.sync(), firstDone);
  auto second = lyrette::testing::markingEnd(controller.sync(), secondDone);
  ASSERT_TRUE(lyrette::testing::waitUntil([&] { return firstDone && secondDone; }));
  EXPECT_TRUE(controller.state().ready);
  // A sync reads the feed for its check and again for its download: the second one checked.
  EXPECT_EQ(feeds, 4);
  EXPECT_EQ(files, 1);
  EXPECT_EQ(folder().size(), 2);
}

TEST_F(ReleaseFeedTest, TheNewCopyStartsWithTheSingleInstanceSocketFree) {
  QTemporaryDir runtime;
  const QString socket = runtime.filePath("lyrette-links");
  auto claim = LinkChannel::claim(socket, {});
  ASSERT_TRUE(claim.channel);
  LinkChannel::setProcess(claim.channel.get());
  bool listenedAtLaunch = true;
  bool starts = false;
  auto settings = config();
  settings.launch = [&](const QString&, const QStringList&) {
    // What the new copy's own claim would find.
    listenedAtLaunch = LinkChannel::forward(socket, {}, 500);
    return starts;
  };
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started);
    starts = started;
    listenedAtLaunch = true;
    UpdatesStateController controller(run(SelfUpdater::attach(settings)));
    run(controller.sync());
    ASSERT_TRUE(controller.state().ready);
    run(controller.restart());
    EXPECT_FALSE(listenedAtLaunch);
    // A copy that did not start leaves this one the running instance again.
    EXPECT_EQ(claim.channel->isListening(), !started);
  }
  LinkChannel::setProcess(nullptr);
}

TEST_F(ReleaseFeedTest, TheLayerDoesNotStartWithoutHttpsAKeyOrAnInstalledFile) {
  struct Case {
    const char* name;
    std::function<void(ReleaseFeedChannel::Config&)> change;
    const char* line;
  };
  const Case cases[] = {
      {"http feed", [](auto& c) { c.allowLoopbackHttp = false; },
       "warning [SelfUpdater] The self-update bridge did not start, self-update is off: "
       "release addresses must be https"},
      {"http feed elsewhere",
       [](auto& c) { c.feed = QUrl(QStringLiteral("http://updates.example/releases")); },
       "warning [SelfUpdater] The self-update bridge did not start"},
      {"no key", [](auto& c) { c.publicKey.clear(); },
       "warning [SelfUpdater] The self-update bridge did not start"},
      {"no feed", [](auto& c) { c.feed = QUrl(); },
       "warning [SelfUpdater] No release feed configured; self-update is off"},
      {"not installed", [](auto& c) { c.installedPath.clear(); },
       "info [SelfUpdater] Not an installed copy, self-update is off: "},
      {"installed file gone", [this](auto& c) { c.installedPath = dir.filePath("gone.AppImage"); },
       "info [SelfUpdater] Not an installed copy, self-update is off: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto changed = config();
    c.change(changed);
    LogCapture log;
    EXPECT_EQ(run(SelfUpdater::attach(changed)), nullptr);
    const QStringList lines = log.matching("[SelfUpdater]");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QString::fromLatin1(c.line)))
        << lines.first().toStdString();
  }
  // The shipped path has no way to allow plain http, even to this machine.
  qputenv("APPIMAGE", installedPath.toUtf8());
  LogCapture log;
  EXPECT_EQ(run(SelfUpdater::attach(server.url(QStringLiteral("/releases")).toString())), nullptr);
  EXPECT_EQ(log.matching("self-update bridge did not start").size(), 1);
  qunsetenv("APPIMAGE");
  EXPECT_EQ(server.requestCount(), 0);
}

TEST(UpdateSignatureTest, OnlyTheSignedTextUnderTheKeyVerifies) {
  SigningKey key;
  SigningKey other;
  const QByteArray text = UpdateSignature::signedText("1.1.0", 12, QByteArray(64, 'a'));
  EXPECT_EQ(text, "lyrette-release\nversion=1.1.0\nsize=12\nsha256=" + QByteArray(64, 'a') + "\n");
  const QByteArray signature = key.sign(text);
  EXPECT_TRUE(UpdateSignature::verify(key.publicKey(), text, signature));
  EXPECT_FALSE(UpdateSignature::verify(other.publicKey(), text, signature));
  EXPECT_FALSE(UpdateSignature::verify(key.publicKey(), text + "x", signature));
  EXPECT_FALSE(UpdateSignature::verify(key.publicKey(), text, signature.left(63)));
  EXPECT_FALSE(UpdateSignature::verify(QByteArray(31, '\1'), text, signature));
}
