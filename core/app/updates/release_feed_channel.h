#pragma once

#include "core/app/updates/update_channel.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace lyrette {

// Our own update channel over a release feed: a JSON document at an https address naming the
// newest release ("version", "url", "size", "sha256", "signature"). The signature is Ed25519
// over the release's signed text (UpdateSignature::signedText) under the public key this build
// was given, and is checked before anything is downloaded; the download must match the signed
// size and SHA-256 before it is made executable. It is staged beside the installed file,
// replaces it with one rename, and the new copy is started in place of this process.
class ReleaseFeedChannel final : public UpdateChannel,
                                 public std::enable_shared_from_this<ReleaseFeedChannel> {
 public:
  struct Config {
    QUrl feed;
    // The raw 32-byte Ed25519 public key.
    QByteArray publicKey;
    // The installed single-file build; empty when this copy was not installed as one.
    QString installedPath;
    QString installedVersion;
    // Tests against a loopback server only: also accept plain http to 127.0.0.1.
    bool allowLoopbackHttp = false;
    // Starts the replaced file; false when it could not start. Defaults to a detached process.
    std::function<bool(const QString& program, const QStringList& arguments)> launch;
    // Ends this process once the new copy runs. Defaults to quitting the application.
    std::function<void()> quit;
    // Lets go of the single-instance socket before the new copy starts, so that the new copy
    // becomes the running instance instead of handing its start back to this one. Returns what
    // takes the socket back when the new copy did not start. Defaults to the process's channel.
    std::function<std::function<void()>()> releaseInstance;
    // Overall deadlines, besides each transfer's inactivity time-out: a server that trickles
    // cannot hold a check. The download has its grace plus the signed size at the floor rate.
    std::chrono::milliseconds feedDeadline{60'000};
    std::chrono::milliseconds downloadGrace{60'000};
    qint64 downloadFloorBytesPerSecond = 32 * 1024;
  };

  // ReleaseRefusedError for a feed address that is not https or a key that is not a key.
  explicit ReleaseFeedChannel(Config config);
  ~ReleaseFeedChannel() override;

  QString installedVersion() const override;
  QCoro::Task<std::optional<ReleaseInfo>> latest() override;
  QCoro::Task<> download(std::function<void(int)> progress) override;
  QCoro::Task<bool> applyAndRestart() override;

  static constexpr qint64 maxFeedBytes = 64 * 1024;
  static constexpr qint64 maxReleaseBytes = qint64(1) << 30;

 private:
  struct Release {
    QString version;
    QUrl url;
    qint64 size = 0;
    QByteArray sha256Hex;
  };
  struct Staged {
    QString path;
    Release release;
  };

  void requireAllowed(const QUrl& url) const;
  QCoro::Task<QByteArray> fetchFeed();
  void discardStaged();
  QCoro::Task<std::optional<Release>> _latest();
  Release parseFeed(const QByteArray& body) const;

  Config _config;
  std::unique_ptr<QNetworkAccessManager> _network;
  std::optional<Staged> _staged;
};

}  // namespace lyrette
