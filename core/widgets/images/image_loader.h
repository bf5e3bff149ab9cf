#pragma once

#include "slot_image.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickAsyncImageProvider>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QUrl;

namespace lyrette {

// Decoded pictures by URL and slot pixels, least recently used first out, bounded in bytes.
// Failures are never stored. Safe from any thread.
class ImageCache {
 public:
  explicit ImageCache(qint64 limitBytes) : _limit(limitBytes) {}
  std::optional<QImage> find(const SlotImageKey& key);
  void insert(const SlotImageKey& key, const QImage& image);
  void setLimit(qint64 bytes);
  void clear();
  // What the entries cost in memory, their bookkeeping included.
  qint64 bytes() const;
  int count() const;
  // One entry's cost: its pixels, its key's text and what the picture and the entry's nodes
  // take besides, so that many tiny pictures count too.
  static qint64 costOf(const SlotImageKey& key, const QImage& image);

 private:
  void trim();

  struct Entry {
    SlotImageKey key;
    QImage image;
    qint64 cost = 0;
  };
  mutable QMutex _mutex;
  std::list<Entry> _entries;  // most recent first
  QHash<SlotImageKey, std::list<Entry>::iterator> _index;
  qint64 _bytes = 0;
  qint64 _limit;
};

// One load in flight. `cancel` ends it soon; its done callback still runs once.
class ImageTicket {
 public:
  void cancel();

 private:
  friend class ImageLoader;
  struct Job;
  std::shared_ptr<Job> _job;
};

// The app's one loader of remote pictures: http and https only, the download capped, the
// bytes fetched on a network thread of its own and decoded on worker threads at slot size,
// decoded pictures kept in a bounded cache.
class ImageLoader {
 public:
  struct Limits {
    qint64 maxDownloadBytes = 10 * 1024 * 1024;
    qint64 maxDecodeBytes = 128 * 1024 * 1024;
    qint64 cacheBytes = 100 * 1024 * 1024;
    // Besides the 30 s inactivity time-out: a host that trickles a byte now and then cannot
    // keep a picture, and one of Qt's six connections to that host, for ever.
    std::chrono::milliseconds deadline{60'000};
  };
  // What Qt may buffer of a reply before we read it; without a bound a fast host fills
  // memory long before the cap is seen.
  static constexpr qint64 readBufferBytes = 256 * 1024;
  using Done = std::function<void(const QImage& image, const QString& error)>;

  static ImageLoader& instance();
  ImageLoader();
  explicit ImageLoader(Limits limits);
  ~ImageLoader();
  // Waits for the decoders and ends the network thread; a later load finishes at once as
  // cancelled. Runs once, from the destructor or when the application object goes.
  void stop();

  // Starts a load. done runs exactly once, on one of the loader's threads: with the picture,
  // or with a null image and the reason.
  ImageTicket load(const SlotImageKey& key, Done done);
  // The decoded picture when the cache holds it.
  std::optional<QImage> cached(const SlotImageKey& key) { return _cache.find(key); }
  ImageCache& cache() { return _cache; }
  const Limits& limits() const { return _limits; }
  // Only http and https URLs with a host are ever fetched.
  static bool isFetchable(const QUrl& url);
  // Whether a host lookup of a transfer of any loader of the process may still be under way: a
  // transfer ended before it began to connect leaves its lookup running, which nothing ends
  // and which Qt's end of the application waits for.
  static bool lookupsMayRun();
  // The encoded picture this process itself just stored under url (the user's new photo): a
  // load of url decodes these bytes instead of fetching them, so every view of the picture shows
  // it at once, whether or not its address can be reached yet. One picture is held; empty
  // bytes let go of it.
  void hold(const QString& url, const QByteArray& bytes);

 private:
  void fetch(const std::shared_ptr<ImageTicket::Job>& job);
  void fetchFrom(const std::shared_ptr<ImageTicket::Job>& job, const QUrl& url);
  void decode(const std::shared_ptr<ImageTicket::Job>& job, QByteArray bytes);

  Limits _limits;
  ImageCache _cache;
  QMutex _heldLock;
  QString _heldUrl;
  QByteArray _heldBytes;
  QThread _networkThread;
  // Shared with the tickets, which may outlive the loader.
  std::shared_ptr<std::atomic_bool> _stopped = std::make_shared<std::atomic_bool>(false);
  QObject* _networkContext = nullptr;         // lives on the network thread
  QNetworkAccessManager* _network = nullptr;  // created and deleted there
  QThreadPool _decoders;
};

// A load whose outcome goes to an object on that object's own thread, and to no one once the
// object is gone. Keep it as a member of the receiving object.
class ImageReceiver {
 public:
  using Then = std::function<void(const QImage& image, const QString& error)>;
  explicit ImageReceiver(QObject* owner);
  ~ImageReceiver();
  ImageReceiver(const ImageReceiver&) = delete;
  ImageReceiver& operator=(const ImageReceiver&) = delete;

  // Starts a load; then runs on the owner's thread. A load started before is cancelled and
  // delivers nothing any more.
  void load(const SlotImageKey& key, Then then);
  void cancel() { _ticket.cancel(); }

 private:
  struct Guard {
    QMutex mutex;
    QObject* owner = nullptr;
    std::atomic_uint64_t generation = 0;
  };
  std::shared_ptr<Guard> _guard;
  ImageTicket _ticket;
};

// The QML engine's side of the loader: "image://slot/<pixels>/<url>" (SlotImageUrl).
class SlotImageProvider : public QQuickAsyncImageProvider {
 public:
  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;
};

}  // namespace lyrette
