#include "core/app/updates/release_feed_channel.h"

#include "core/app/links/link_channel.h"
#include "core/app/updates/update_signature.h"
#include "core/data/models/json_text.h"
#include "core/utils/logging/logger.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTimer>
#include <QVersionNumber>

#include <nlohmann/json.hpp>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace lyrette {

namespace {

constexpr int transferTimeoutMs = 30'000;

struct LaterDeleter {
  void operator()(QObject* object) const { object->deleteLater(); }
};
using ReplyHandle = std::unique_ptr<QNetworkReply, LaterDeleter>;

QNetworkRequest requestFor(const QUrl& url) {
  QNetworkRequest request(url);
  // A redirect may never leave https.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setTransferTimeout(transferTimeoutMs);
  return request;
}

// Aborts a reply that has not finished by its deadline; the transfer time-out only catches a
// silent server, not one that trickles.
class ReplyDeadline {
 public:
  ReplyDeadline(QNetworkReply* reply, std::chrono::milliseconds deadline) {
    _timer.setSingleShot(true);
    QObject::connect(&_timer, &QTimer::timeout, reply, [this, reply] {
      _passed = true;
      reply->abort();
    });
    _timer.start(deadline);
  }
  // A transport failure, as any other network failure is.
  void throwIfPassed(const QNetworkReply& reply, const QString& what) const {
    if (!_passed) return;
    throw std::runtime_error(QStringLiteral("%1 from %2 failed (not done within %3 s)")
                                 .arg(what, reply.url().host())
                                 .arg(_timer.interval() / 1000.0)
                                 .toStdString());
  }

 private:
  QTimer _timer;
  bool _passed = false;
};

// Says what failed without the address's path or query.
void throwIfFailed(QNetworkReply& reply, const QString& what) {
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply.error() == QNetworkReply::NoError && status == 200) return;
  throw std::runtime_error(QStringLiteral("%1 from %2 failed (network error %3, status %4)")
                               .arg(what, reply.url().host())
                               .arg(int(reply.error()))
                               .arg(status)
                               .toStdString());
}

std::optional<QVersionNumber> parseVersion(const QString& text) {
  qsizetype suffix = 0;
  const QVersionNumber version = QVersionNumber::fromString(text, &suffix);
  if (version.isNull() || suffix != text.size()) return std::nullopt;
  return version;
}

QByteArray sha256Of(QIODevice& device) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&device);
  return hash.result().toHex();
}

void syncPath(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ReleaseFeedChannel::ReleaseFeedChannel(Config config) : _config(std::move(config)) {
  requireAllowed(_config.feed);
  if (_config.publicKey.size() != UpdateSignature::publicKeyBytes) {
    throw ReleaseRefusedError("the update public key is missing or not an Ed25519 key");
  }
  if (!parseVersion(_config.installedVersion)) {
    throw ReleaseRefusedError("the installed version is not a version number");
  }
  if (!_config.launch) {
    _config.launch = [](const QString& program, const QStringList& arguments) {
      return QProcess::startDetached(program, arguments);
    };
  }
  if (!_config.quit) _config.quit = [] { QCoreApplication::quit(); };
  if (!_config.releaseInstance) {
    _config.releaseInstance = []() -> std::function<void()> {
      LinkChannel* channel = LinkChannel::process();
      if (!channel) return [] {};
      channel->close();
      return [guarded = QPointer<LinkChannel>(channel)] {
        if (guarded) guarded->listen();
      };
    };
  }
  _network = std::make_unique<QNetworkAccessManager>();
}

ReleaseFeedChannel::~ReleaseFeedChannel() {
  discardStaged();
}

void ReleaseFeedChannel::requireAllowed(const QUrl& url) const {
  if (!url.isValid() || url.host().isEmpty()) {
    throw ReleaseRefusedError("the release address is not a valid address");
  }
  if (url.scheme() == QLatin1String("https")) return;
  if (_config.allowLoopbackHttp && url.scheme() == QLatin1String("http") &&
      url.host() == QLatin1String("127.0.0.1")) {
    return;
  }
  throw ReleaseRefusedError("release addresses must be https");
}

QString ReleaseFeedChannel::installedVersion() const {
  if (_config.installedPath.isEmpty()) {
    throw NotInstalledError("not started from an installed single-file build");
  }
  const QFileInfo file(_config.installedPath);
  if (!file.isAbsolute() || !file.isFile()) {
    throw NotInstalledError("the installed file is missing");
  }
  if (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable()) {
    throw NotInstalledError("the installed file cannot be replaced by this user");
  }
  return _config.installedVersion;
}

QCoro::Task<QByteArray> ReleaseFeedChannel::fetchFeed() {
  ReplyHandle reply(_network->get(requestFor(_config.feed)));
  bool tooLarge = false;
  QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
                   [&tooLarge, raw = reply.get()](qint64 received, qint64) {
                     if (received <= maxFeedBytes) return;
                     tooLarge = true;
                     raw->abort();
                   });
  const ReplyDeadline deadline(reply.get(), _config.feedDeadline);
  co_await qCoro(reply.get()).waitForFinished();
  if (tooLarge) throw ReleaseRefusedError("the release feed is too large");
  deadline.throwIfPassed(*reply, QStringLiteral("Reading the release feed"));
  throwIfFailed(*reply, QStringLiteral("Reading the release feed"));
  co_return reply->readAll();
}

ReleaseFeedChannel::Release ReleaseFeedChannel::parseFeed(const QByteArray& body) const {
  Release release;
  QByteArray signature;
  try {
    const Json feed = readJsonText(body);
    release.version = QString::fromStdString(feed.at("version").get<std::string>());
    release.url =
        _config.feed.resolved(QUrl(QString::fromStdString(feed.at("url").get<std::string>())));
    release.size = feed.at("size").get<qint64>();
    release.sha256Hex = QByteArray::fromStdString(feed.at("sha256").get<std::string>());
    signature =
        QByteArray::fromBase64(QByteArray::fromStdString(feed.at("signature").get<std::string>()),
                               QByteArray::AbortOnBase64DecodingErrors);
  } catch (const JsonTextError&) {
    throw ReleaseRefusedError("the release feed is malformed");
  } catch (const nlohmann::json::exception&) {
    throw ReleaseRefusedError("the release feed is malformed");
  }
  static const QRegularExpression hex(QStringLiteral("\\A[0-9a-f]{64}\\z"));
  if (!parseVersion(release.version) || release.size <= 0 || release.size > maxReleaseBytes ||
      !hex.match(QString::fromLatin1(release.sha256Hex)).hasMatch()) {
    throw ReleaseRefusedError("the release feed is malformed");
  }
  if (!UpdateSignature::verify(
          _config.publicKey,
          UpdateSignature::signedText(release.version, release.size, release.sha256Hex),
          signature)) {
    throw ReleaseRefusedError("the release's signature does not verify");
  }
  requireAllowed(release.url);
  if (release.url.host() != _config.feed.host() || release.url.port() != _config.feed.port()) {
    throw ReleaseRefusedError("the release is not on the feed's site");
  }
  return release;
}

QCoro::Task<std::optional<ReleaseFeedChannel::Release>> ReleaseFeedChannel::_latest() {
  auto reading = fetchFeed();
  const QByteArray body = co_await std::move(reading);
  Release release = parseFeed(body);
  const QVersionNumber offered = *parseVersion(release.version);
  const QVersionNumber installed = *parseVersion(_config.installedVersion);
  if (offered > installed) co_return release;
  if (offered < installed) {
    logInfo(QStringLiteral("[SelfUpdater] The feed offers %1, older than the installed %2; "
                           "downgrades are refused")
                .arg(release.version, _config.installedVersion));
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<ReleaseInfo>> ReleaseFeedChannel::latest() {
  const auto keep = shared_from_this();
  auto asking = _latest();
  const auto release = co_await std::move(asking);
  if (!release) co_return std::nullopt;
  co_return ReleaseInfo{release->version};
}

void ReleaseFeedChannel::discardStaged() {
  if (_staged) QFile::remove(_staged->path);
  _staged.reset();
}

QCoro::Task<> ReleaseFeedChannel::download(std::function<void(int)> progress) {
  const auto keep = shared_from_this();
  auto asking = _latest();
  const auto found = co_await std::move(asking);
  if (!found) throw ReleaseRefusedError("no newer release is on offer");
  const Release release = *found;
  if (_staged && _staged->release.version == release.version &&
      _staged->release.sha256Hex == release.sha256Hex && QFileInfo::exists(_staged->path)) {
    progress(100);
    co_return;
  }
  discardStaged();

  const QFileInfo installed(_config.installedPath);
  // Beside the installed file, so that the replacement is one rename on one file system.
  // Removed again on every way out but success.
  QTemporaryFile staging(installed.absolutePath() + QStringLiteral("/.") + installed.fileName() +
                         QStringLiteral(".update-XXXXXX"));
  if (!staging.open()) {
    throw std::runtime_error("the update cannot be staged beside the installed file");
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  qint64 received = 0;
  int reported = -1;
  bool tooLarge = false;
  bool writeFailed = false;
  const auto report = [&](int percent) {
    if (percent == reported) return;
    reported = percent;
    progress(percent);
  };
  report(0);
  ReplyHandle reply(_network->get(requestFor(release.url)));
  const auto drain = [&] {
    if (tooLarge || writeFailed) return;
    const QByteArray chunk = reply->readAll();
    if (chunk.isEmpty()) return;
    received += chunk.size();
    if (received > release.size) {
      tooLarge = true;
      reply->abort();
      return;
    }
    hash.addData(chunk);
    if (staging.write(chunk) != chunk.size()) {
      writeFailed = true;
      reply->abort();
      return;
    }
    report(int(received * 100 / release.size));
  };
  const auto connection =
      QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), drain);
  const qint64 floorRate = std::max<qint64>(1, _config.downloadFloorBytesPerSecond);
  const ReplyDeadline deadline(
      reply.get(),
      _config.downloadGrace + std::chrono::milliseconds(release.size * 1000 / floorRate));
  co_await qCoro(reply.get()).waitForFinished();
  QObject::disconnect(connection);
  drain();
  if (tooLarge) throw ReleaseRefusedError("the download is larger than the signed release");
  if (writeFailed)
    throw std::runtime_error("the update could not be written beside the installed file");
  deadline.throwIfPassed(*reply, QStringLiteral("Downloading the release"));
  throwIfFailed(*reply, QStringLiteral("Downloading the release"));
  if (received != release.size || hash.result().toHex() != release.sha256Hex) {
    throw ReleaseRefusedError("the download does not match the signed release");
  }
  if (!staging.flush() || ::fsync(staging.handle()) != 0) {
    throw std::runtime_error("the update could not be written beside the installed file");
  }
  staging.setPermissions(installed.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  staging.setAutoRemove(false);
  discardStaged();
  _staged = Staged{staging.fileName(), release};
  staging.close();
  report(100);
}

QCoro::Task<bool> ReleaseFeedChannel::applyAndRestart() {
  if (!_staged) co_return false;
  const Staged staged = *_staged;
  _staged.reset();
  QFile file(staged.path);
  if (!file.open(QIODevice::ReadOnly)) co_return false;
  // Checked again: the staged file has sat on disk since it was verified.
  const bool intact =
      file.size() == staged.release.size && sha256Of(file) == staged.release.sha256Hex;
  file.close();
  if (!intact) {
    QFile::remove(staged.path);
    throw ReleaseRefusedError("the staged update no longer matches the signed release");
  }
  const QString target = QFileInfo(_config.installedPath).absoluteFilePath();
  if (::rename(QFile::encodeName(staged.path).constData(), QFile::encodeName(target).constData()) !=
      0) {
    const int error = errno;
    QFile::remove(staged.path);
    throw std::runtime_error(std::string("the installed file could not be replaced: ") +
                             std::strerror(error));
  }
  syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
  logInfo(QStringLiteral("[SelfUpdater] Installed %1, restarting").arg(staged.release.version));
  const auto takeBack = _config.releaseInstance();
  if (!_config.launch(target, QCoreApplication::arguments().mid(1))) {
    takeBack();
    throw std::runtime_error("the new version is installed but did not start; start Lyrette again");
  }
  _config.quit();
  co_return true;
}

}  // namespace lyrette
