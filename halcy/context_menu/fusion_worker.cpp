#include "halcy/context_menu/fusion_worker.h"

#include "halcy/context_menu/menu_fusion.h"
#include "halcy/context_menu/menu_silhouette.h"

#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>

namespace halcy {

namespace {

constexpr std::size_t kMaxWorkers = 4;
constexpr std::size_t kMaxWaiting = 3;
constexpr std::size_t kMaxReady = 9;
constexpr double kSameRequest = 0.0004;
constexpr double kFits = 0.02;

HalcyRoundedRect shapeOf(const std::vector<double>& key, int at) {
  return HalcyRoundedRect::fromRect(
      QRectF(QPointF(key[at], key[at + 1]), QPointF(key[at + 2], key[at + 3])), key[at + 4]);
}

HalcyGlassOutlineParts computeSilhouette(const std::vector<double>& key) {
  return halcyMenuSilhouetteParts(shapeOf(key, 0), shapeOf(key, 5), key[11] != 0, key[10]);
}

// Deduplication of requests: the same optics flag and every other number nearly equal.
bool sameRequest(const HalcyFusionKey& a, const HalcyFusionKey& b) {
  if ((a[11] != 0) != (b[11] != 0)) return false;
  for (int i = 0; i < 11; ++i) {
    if (std::abs(a[i] - b[i]) > kSameRequest) return false;
  }
  return true;
}

// Whether a ready result (computed for `ready`) serves a frame that wants `wanted`: nearly the
// same shapes and radius on the same sampling grid, with optics when optics are wanted.
bool matches(const HalcyFusionKey& ready, const HalcyFusionKey& wanted) {
  for (int i = 0; i < 11; ++i) {
    if (std::abs(ready[i] - wanted[i]) > kFits) return false;
  }
  if (ready[11] == 0 && wanted[11] != 0) return false;
  return HalcyMenuFusion::sameGrid(ready[10], wanted[10]);
}

}  // namespace

struct HalcyFusionPool::Mailbox {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::vector<double>> inbox;
  bool stopped = false;

  void send(std::vector<double> message) {
    {
      std::lock_guard lock(mutex);
      inbox.push_back(std::move(message));
    }
    wake.notify_one();
  }

  void stop() {
    {
      std::lock_guard lock(mutex);
      stopped = true;
    }
    wake.notify_one();
  }

  // False once stopped.
  bool receive(std::vector<double>& message) {
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return stopped || !inbox.empty(); });
    if (stopped) return false;
    message = std::move(inbox.front());
    inbox.pop_front();
    return true;
  }
};

struct HalcyFusionPool::Worker {
  int index = 0;
  std::shared_ptr<Mailbox> port;    // set once the worker has announced itself
  std::shared_ptr<Mailbox> handle;  // what stops it
  std::thread thread;
  bool busy = false;
  bool stale = false;
  const void* owner = nullptr;
  HalcyFusionKey key{};
};

HalcyFusionPool::HalcyFusionPool(int processorCount, Compute compute)
    : _supported(processorCount > 5),
      _compute(compute ? std::move(compute) : Compute(computeSilhouette)) {}

HalcyFusionPool::~HalcyFusionPool() {
  _portOpen = false;
  for (auto& worker : _workers) {
    if (worker->handle) worker->handle->stop();
  }
  for (auto& worker : _workers) {
    if (worker->thread.joinable()) worker->thread.join();
  }
  for (std::thread& thread : _retired) {
    if (thread.joinable()) thread.join();
  }
  // Replies still queued for the port go with it.
  _port.reset();
}

HalcyFusionPool& HalcyFusionPool::process() {
  static HalcyFusionPool pool(QThread::idealThreadCount());
  return pool;
}

int HalcyFusionPool::announcedCount() const {
  return static_cast<int>(std::count_if(_workers.begin(), _workers.end(),
                                        [](const auto& w) { return w->port != nullptr; }));
}

int HalcyFusionPool::busyCount() const {
  return static_cast<int>(
      std::count_if(_workers.begin(), _workers.end(), [](const auto& w) { return w->busy; }));
}

std::vector<HalcyFusionKey> HalcyFusionPool::waitingKeys() const {
  std::vector<HalcyFusionKey> keys;
  for (const Pending& pending : _waiting) keys.push_back(pending.key);
  return keys;
}

bool HalcyFusionPool::known(const HalcyFusionKey& key) const {
  for (const Pending& pending : _waiting) {
    if (sameRequest(pending.key, key)) return true;
  }
  for (const auto& worker : _workers) {
    if (worker->busy && !worker->stale && sameRequest(worker->key, key)) return true;
  }
  for (const Ready& ready : _ready) {
    if (sameRequest(ready.key, key)) return true;
  }
  return false;
}

void HalcyFusionPool::request(const HalcyFusionKey& key, const void* owner) {
  if (!_supported || _disabled || known(key)) return;
  openPort();
  for (auto& worker : _workers) {
    if (worker->port && !worker->busy) {
      dispatch(*worker, key, owner);
      return;
    }
  }
  _waiting.push_back({key, owner});
  if (_waiting.size() > kMaxWaiting) _waiting.pop_front();
  const bool allAnnounced = std::all_of(_workers.begin(), _workers.end(),
                                        [](const auto& w) { return w->port != nullptr; });
  if (_workers.size() < kMaxWorkers && allAnnounced) spawn();
}

std::optional<HalcyGlassOutlineParts> HalcyFusionPool::take(const HalcyFusionKey& key) {
  for (auto entry = _ready.rbegin(); entry != _ready.rend(); ++entry) {
    if (!matches(entry->key, key)) continue;
    HalcyGlassOutlineParts parts = std::move(entry->parts);
    // The match and everything older leave together.
    _ready.erase(_ready.begin(), entry.base());
    return parts;
  }
  return std::nullopt;
}

void HalcyFusionPool::reset(const void* owner) {
  const auto mine = [&](const void* of) { return owner == nullptr || of == owner; };
  std::erase_if(_ready, [&](const Ready& ready) { return mine(ready.owner); });
  std::erase_if(_waiting, [&](const Pending& pending) { return mine(pending.owner); });
  for (auto& worker : _workers) {
    if (worker->busy && mine(worker->owner)) worker->stale = true;
  }
}

void HalcyFusionPool::openPort() {
  if (_port) return;
  _port = std::make_unique<QObject>();
  _port->setObjectName(QStringLiteral("halcy menu fusion"));
  _portOpen = true;
}

void HalcyFusionPool::spawn() {
  auto worker = std::make_unique<Worker>();
  worker->index = static_cast<int>(_workers.size());
  worker->handle = std::make_shared<Mailbox>();
  Worker& added = *worker;
  _workers.push_back(std::move(worker));
  try {
    added.thread = std::thread(&HalcyFusionPool::workerMain, this, _port.get(), added.index,
                               _compute, added.handle);
  } catch (const std::system_error&) {
    fail();
  }
}

void HalcyFusionPool::dispatch(Worker& worker, const HalcyFusionKey& key, const void* owner) {
  worker.busy = true;
  worker.stale = false;
  worker.owner = owner;
  worker.key = key;
  worker.port->send(std::vector<double>(key.begin(), key.end()));
}

void HalcyFusionPool::next(Worker& worker) {
  if (_waiting.empty()) return;
  const Pending oldest = _waiting.front();
  _waiting.pop_front();
  dispatch(worker, oldest.key, oldest.owner);
}

void HalcyFusionPool::receiveAnnouncement(Announcement message) {
  if (message.index < 0 || message.index >= static_cast<int>(_workers.size()) || !message.port) {
    fail();
    return;
  }
  Worker& worker = *_workers[message.index];
  worker.port = std::move(message.port);
  next(worker);
}

void HalcyFusionPool::receiveReply(Reply message) {
  const bool wellFormed = message.index >= 0 && message.index < static_cast<int>(_workers.size()) &&
                          message.key.size() == 12;
  if (!wellFormed) {
    fail();
    return;
  }
  Worker& worker = *_workers[message.index];
  if (!worker.stale) {
    HalcyGlassOutlineParts parts;
    if (!message.samples) {
      parts =
          HalcyGlassOutlineParts::edge(std::move(message.edgeRuns), std::move(message.edgePoints));
    } else {
      parts.samples = std::move(message.samples);
      parts.cols = message.size[0];
      parts.rows = message.size[1];
      parts.originX = message.originAndStep[0];
      parts.originY = message.originAndStep[1];
      parts.step = message.originAndStep[2];
      parts.edgePoints = std::move(message.edgePoints);
      parts.edgeRuns = std::move(message.edgeRuns);
    }
    HalcyFusionKey key;
    std::copy(message.key.begin(), message.key.end(), key.begin());
    _ready.push_back({key, std::move(parts), worker.owner});
    if (_ready.size() > kMaxReady) _ready.pop_front();
  }
  worker.busy = false;
  worker.stale = false;
  worker.owner = nullptr;
  next(worker);
}

void HalcyFusionPool::receiveExit() {
  fail();
}

void HalcyFusionPool::fail() {
  if (_disabled) return;
  _disabled = true;
  for (auto& worker : _workers) {
    worker->port.reset();
    if (worker->handle) worker->handle->stop();
    worker->handle.reset();
    // A worker may still be inside a silhouette: joined when the pool goes.
    if (worker->thread.joinable()) _retired.push_back(std::move(worker->thread));
  }
  reset();
  _portOpen = false;
}

void HalcyFusionPool::workerMain(HalcyFusionPool* pool, QObject* port, int index, Compute compute,
                                 std::shared_ptr<Mailbox> mailbox) {
  // Deliveries run on the port's thread, and only while the port is open; a delivery still
  // queued when the pool goes is dropped with the port.
  const auto deliver = [pool, port](auto handle) {
    QMetaObject::invokeMethod(
        port,
        [pool, handle = std::move(handle)]() mutable {
          if (pool->_portOpen) handle();
        },
        Qt::QueuedConnection);
  };
  deliver([pool, message = Announcement{index, mailbox}]() mutable {
    pool->receiveAnnouncement(std::move(message));
  });
  std::vector<double> key;
  while (mailbox->receive(key)) {
    // A request that is not twelve numbers ends the worker, and with it the pool.
    if (key.size() != 12) break;
    HalcyGlassOutlineParts parts;
    try {
      parts = compute(key);
    } catch (...) {
      break;
    }
    Reply reply;
    reply.index = index;
    reply.key = key;
    if (parts.samples && !parts.samples->empty()) reply.samples = std::move(parts.samples);
    reply.edgePoints = std::move(parts.edgePoints);
    reply.edgeRuns = std::move(parts.edgeRuns);
    reply.originAndStep = {parts.originX, parts.originY, parts.step};
    reply.size = {parts.cols, parts.rows};
    deliver([pool, reply = std::move(reply)]() mutable { pool->receiveReply(std::move(reply)); });
  }
  // The exit notice, whatever ended the worker.
  deliver([pool] { pool->receiveExit(); });
}

}  // namespace halcy
