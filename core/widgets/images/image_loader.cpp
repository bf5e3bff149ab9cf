#include "image_loader.h"

#include "core/utils/logging/logger.h"
#include "image_decode.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QQuickTextureFactory>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace lyrette {

namespace {

// Without a byte for this long a transfer ends (Qt's own inactivity time-out).
constexpr std::chrono::milliseconds transferTimeout{30'000};
// How often one picture may be sent on to another address.
constexpr int maxRedirects = 5;

QString secondsOf(std::chrono::milliseconds span) {
  return QString::number(span.count() / 1000.0, 'g', 3);
}

}  // namespace

// --- cache -------------------------------------------------------------------------------

std::optional<QImage> ImageCache::find(const SlotImageKey& key) {
  QMutexLocker lock(&_mutex);
  const auto found = _index.constFind(key);
  if (found == _index.cend()) return std::nullopt;
  _entries.splice(_entries.begin(), _entries, *found);
  return found.value()->image;
}

qint64 ImageCache::costOf(const SlotImageKey& key, const QImage& image) {
  // QImage's private data, the list and hash nodes and the allocator's headers: about 390
  // bytes an entry, measured with 20,000 one-pixel pictures.
  constexpr qint64 bookkeeping = 400;
  return image.sizeInBytes() + key.innerKey.size() * qint64(sizeof(QChar)) + bookkeeping;
}

void ImageCache::insert(const SlotImageKey& key, const QImage& image) {
  QMutexLocker lock(&_mutex);
  if (const auto found = _index.constFind(key); found != _index.cend()) {
    _bytes -= found.value()->cost;
    _entries.erase(found.value());
    _index.erase(found);
  }
  const qint64 cost = costOf(key, image);
  if (image.isNull() || cost > _limit) return;
  _entries.push_front(Entry{key, image, cost});
  _index.insert(key, _entries.begin());
  _bytes += cost;
  trim();
}

void ImageCache::setLimit(qint64 bytes) {
  QMutexLocker lock(&_mutex);
  _limit = bytes;
  trim();
}

void ImageCache::clear() {
  QMutexLocker lock(&_mutex);
  _entries.clear();
  _index.clear();
  _bytes = 0;
}

qint64 ImageCache::bytes() const {
  QMutexLocker lock(&_mutex);
  return _bytes;
}

int ImageCache::count() const {
  QMutexLocker lock(&_mutex);
  return static_cast<int>(_index.size());
}

void ImageCache::trim() {
  while (_bytes > _limit && !_entries.empty()) {
    _bytes -= _entries.back().cost;
    _index.remove(_entries.back().key);
    _entries.pop_back();
  }
}

// --- loads -------------------------------------------------------------------------------

struct ImageTicket::Job {
  SlotImageKey key;
  ImageLoader::Done done;
  QObject* networkContext = nullptr;
  // Set once the loader has ended its network thread, and with it the context.
  std::shared_ptr<const std::atomic_bool> loaderStopped;
  std::atomic_bool cancelled = false;
  std::atomic_bool ended = false;
  // Network thread only: the transfer under way, the addresses the picture was sent on
  // through (its own first) and the end of the time that the whole load has.
  QPointer<QNetworkReply> reply;
  QSet<QUrl> visited;
  QDeadlineTimer deadline;

  void finish(const QImage& image, const QString& error) {
    if (ended.exchange(true)) return;
    auto callback = std::move(done);
    callback(image, error);
  }
};

void ImageTicket::cancel() {
  if (!_job || _job->ended) return;
  _job->cancelled = true;
  _job->finish({}, QStringLiteral("cancelled"));
  if (*_job->loaderStopped) return;
  QMetaObject::invokeMethod(
      _job->networkContext,
      [job = _job] {
        if (job->reply) job->reply->abort();
      },
      Qt::QueuedConnection);
}

namespace {
// Transfers that have neither begun to connect nor run their course (see lookupsMayRun).
std::atomic_int lookupsUnderWay = 0;
}  // namespace

bool ImageLoader::lookupsMayRun() {
  return lookupsUnderWay.load() > 0;
}

ImageLoader& ImageLoader::instance() {
  static ImageLoader loader;
  // The shared loader's threads end with the application object: left to static destruction,
  // they would outlive Qt's objects and run after OpenSSL's exit handler, which then can no
  // longer free what TLS kept on them.
  [[maybe_unused]] static const bool stopsWithApplication = [] {
    qAddPostRoutine([] { instance().stop(); });
    return true;
  }();
  return loader;
}

ImageLoader::ImageLoader() : ImageLoader(Limits{}) {}

ImageLoader::ImageLoader(Limits limits) : _limits(limits), _cache(limits.cacheBytes) {
  _networkThread.setObjectName(QStringLiteral("ImageLoader"));
  _networkContext = new QObject;
  _networkContext->moveToThread(&_networkThread);
  _networkThread.start();
  // Decoding is short and CPU bound; a few workers keep the machine free for the rest.
  _decoders.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 4));
}

ImageLoader::~ImageLoader() {
  stop();
}

void ImageLoader::stop() {
  if (_stopped->exchange(true)) return;
  _decoders.waitForDone();
  QMetaObject::invokeMethod(
      _networkContext,
      [this] {
        delete _networkContext;  // and the access manager with it
        _networkContext = nullptr;
        _network = nullptr;
      },
      Qt::BlockingQueuedConnection);
  _networkThread.quit();
  _networkThread.wait();
}

bool ImageLoader::isFetchable(const QUrl& url) {
  const QString scheme = url.scheme();
  return url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty();
}

ImageTicket ImageLoader::load(const SlotImageKey& key, Done done) {
  auto job = std::make_shared<ImageTicket::Job>();
  job->key = key;
  job->done = std::move(done);
  job->networkContext = _networkContext;
  job->loaderStopped = _stopped;
  ImageTicket ticket;
  ticket._job = job;
  if (*_stopped) {
    job->finish({}, QStringLiteral("cancelled"));
    return ticket;
  }
  if (auto hit = _cache.find(key)) {
    job->finish(*hit, {});
    return ticket;
  }
  const QUrl url(key.innerKey);
  if (!isFetchable(url)) {
    logWarning(QStringLiteral("[ImageLoader] Refused a picture that is not http or https (%1)")
                   .arg(url.scheme().isEmpty() ? QStringLiteral("no scheme") : url.scheme()));
    job->finish({}, QStringLiteral("refused: only http and https pictures are loaded"));
    return ticket;
  }
  {
    QMutexLocker locked(&_heldLock);
    if (!_heldUrl.isEmpty() && key.innerKey == _heldUrl) {
      decode(job, _heldBytes);
      return ticket;
    }
  }
  QMetaObject::invokeMethod(
      _networkContext, [this, job] { fetch(job); }, Qt::QueuedConnection);
  return ticket;
}

void ImageLoader::hold(const QString& url, const QByteArray& bytes) {
  QMutexLocker locked(&_heldLock);
  _heldUrl = bytes.isEmpty() ? QString() : url;
  _heldBytes = bytes;
}

void ImageLoader::fetch(const std::shared_ptr<ImageTicket::Job>& job) {
  if (job->cancelled) return;
  if (!_network) _network = new QNetworkAccessManager(_networkContext);
  const QUrl url(job->key.innerKey);
  job->visited = {url};
  job->deadline = QDeadlineTimer(_limits.deadline);
  fetchFrom(job, url);
}

void ImageLoader::fetchFrom(const std::shared_ptr<ImageTicket::Job>& job, const QUrl& url) {
  // Redirects are followed here, one transfer each: Qt 6.4's own following under a user-verified
  // policy repeats its signals from the third answer of a chain on (an empty head first, then
  // each head and redirect twice), which reads as a bad head or as a loop.
  if (job->cancelled) return;
  QNetworkRequest request{url};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(transferTimeout.count());
  QNetworkReply* reply = _network->get(request);
  reply->setReadBufferSize(readBufferBytes);
  job->reply = reply;
  // Until its socket connects (or a kept connection answers) the transfer may be in a host
  // lookup; aborted there, the lookup goes on, so only a transfer's own end counts it done.
  ++lookupsUnderWay;
  const auto lookedUp = [looking = std::make_shared<bool>(true)] {
    if (std::exchange(*looking, false)) --lookupsUnderWay;
  };
  QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply, lookedUp);

  struct Progress {
    QByteArray body;
    QString failure;  // set when we ended the transfer ourselves
  };
  auto progress = std::make_shared<Progress>();
  const qint64 cap = _limits.maxDownloadBytes;
  const auto stop = [reply, progress](const QString& why) {
    if (progress->failure.isEmpty()) progress->failure = why;
    reply->abort();
  };
  const auto tooLarge = QStringLiteral("download larger than %1 bytes").arg(cap);

  auto* deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  QObject::connect(deadline, &QTimer::timeout, reply,
                   [stop, seconds = secondsOf(_limits.deadline)] {
                     stop(QStringLiteral("not done within %1 s").arg(seconds));
                   });
  deadline->start(std::max<qint64>(job->deadline.remainingTime(), 0));

  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                   [reply, stop, cap, tooLarge, lookedUp] {
                     lookedUp();
                     // Qt drops every header of a head it will not parse (one too large among them)
                     // and goes on as if the body were unbounded; no real picture host sends a head
                     // without any.
                     if (reply->rawHeaderList().isEmpty()) {
                       return stop(QStringLiteral("response headers too large or malformed"));
                     }
                     const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                     if (length.isValid() && length.toLongLong() > cap) stop(tooLarge);
                   });
  QObject::connect(reply, &QNetworkReply::readyRead, reply,
                   [reply, job, progress, stop, cap, tooLarge] {
                     if (job->cancelled) return stop(QStringLiteral("cancelled"));
                     progress->body += reply->read(cap + 1 - progress->body.size());
                     if (progress->body.size() > cap) stop(tooLarge);
                   });
  QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, job, progress, lookedUp] {
    reply->deleteLater();
    if (reply->error() != QNetworkReply::OperationCanceledError) lookedUp();
    if (!progress->failure.isEmpty()) return job->finish({}, progress->failure);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (status >= 300 && status <= 399 && target.isValid()) {
      // Only on to another http(s) address, never from https down to http, never back to an
      // address already visited (that goes round in circles) and only so often.
      const QUrl to = reply->url().resolved(target);
      const bool downgrade = reply->url().scheme() == u"https" && to.scheme() == u"http";
      if (job->visited.contains(to)) return job->finish({}, QStringLiteral("redirect loop"));
      if (!isFetchable(to) || downgrade) {
        return job->finish({}, QStringLiteral("redirect refused"));
      }
      if (job->visited.size() > maxRedirects) {
        return job->finish({}, QStringLiteral("too many redirects"));
      }
      job->visited.insert(to);
      return fetchFrom(job, to);
    }
    if (reply->error() != QNetworkReply::NoError) {
      // errorString() may quote the address; the code and the status say enough. A transfer
      // that Qt cancelled on its own is the inactivity time-out, whatever status came first.
      if (reply->error() == QNetworkReply::OperationCanceledError) {
        return job->finish({}, QStringLiteral("no data for %1 s").arg(secondsOf(transferTimeout)));
      }
      const bool failedStatus = status >= 300;
      return job->finish({}, failedStatus ? QStringLiteral("HTTP status %1").arg(status)
                                          : QStringLiteral("network error %1").arg(reply->error()));
    }
    if (status < 200 || status > 299) {
      return job->finish({}, QStringLiteral("HTTP status %1").arg(status));
    }
    progress->body += reply->read(_limits.maxDownloadBytes + 1 - progress->body.size());
    if (progress->body.size() > _limits.maxDownloadBytes) {
      return job->finish(
          {}, QStringLiteral("download larger than %1 bytes").arg(_limits.maxDownloadBytes));
    }
    decode(job, std::move(progress->body));
  });
}

void ImageLoader::decode(const std::shared_ptr<ImageTicket::Job>& job, QByteArray bytes) {
  _decoders.start([this, job, bytes = std::move(bytes)] {
    if (job->cancelled) return;
    DecodedImage decoded = decodeAtSlot(bytes, job->key.pixels, _limits.maxDecodeBytes);
    if (!decoded.image.isNull()) _cache.insert(job->key, decoded.image);
    job->finish(decoded.image, decoded.error);
  });
}

// --- receivers ---------------------------------------------------------------------------

ImageReceiver::ImageReceiver(QObject* owner) : _guard(std::make_shared<Guard>()) {
  _guard->owner = owner;
}

ImageReceiver::~ImageReceiver() {
  {
    QMutexLocker lock(&_guard->mutex);
    _guard->owner = nullptr;
  }
  _ticket.cancel();
}

void ImageReceiver::load(const SlotImageKey& key, Then then) {
  const quint64 generation = ++_guard->generation;
  _ticket.cancel();
  _ticket = ImageLoader::instance().load(key, [guard = _guard, generation, then = std::move(then)](
                                                  const QImage& image, const QString& error) {
    // Posted while the owner provably lives; an event still queued when it goes is
    // dropped with it.
    QMutexLocker lock(&guard->mutex);
    if (!guard->owner || guard->generation != generation) return;
    QMetaObject::invokeMethod(
        guard->owner,
        [guard, generation, then, image, error] {
          if (guard->generation == generation) then(image, error);
        },
        Qt::QueuedConnection);
  });
}

// --- QML engine --------------------------------------------------------------------------

namespace {

class SlotImageResponse final : public QQuickImageResponse {
 public:
  void start(const std::optional<SlotImageKey>& key) {
    if (!key) {
      _error = QStringLiteral("not a slot image");
      QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection);
      return;
    }
    _receiver.load(*key, [this](const QImage& image, const QString& error) {
      _image = image;
      _error = error;
      Q_EMIT finished();
    });
  }

  QQuickTextureFactory* textureFactory() const override {
    return _image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(_image);
  }
  QString errorString() const override { return _error; }
  void cancel() override { _receiver.cancel(); }

 private:
  ImageReceiver _receiver{this};
  QImage _image;
  QString _error;
};

}  // namespace

QQuickImageResponse* SlotImageProvider::requestImageResponse(const QString& id, const QSize&) {
  auto* response = new SlotImageResponse;
  response->start(SlotImageUrl::keyOf(id));
  return response;
}

}  // namespace lyrette
