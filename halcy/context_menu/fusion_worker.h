#pragma once

#include "halcy/glass/glass_outline.h"

#include <QObject>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace halcy {

// What a silhouette is asked with: shape A's left, top, right, bottom and corner radius, the
// same five for shape B, the fusion radius, and 1 when optics are wanted, else 0.
using HalcyFusionKey = std::array<double, 12>;

// Menu silhouettes computed ahead on background threads. Only machines with more than five
// processors use it; at most four workers, started one at a time. Everything but the
// computation runs on the thread that made the pool, and results are handed over there. Any
// failure (a worker that cannot start, a worker that ends, a malformed message) switches the
// pool off for good and the caller computes on its own thread.
class HalcyFusionPool {
 public:
  // The silhouette a worker computes from a request; tests hand in one that can fail or wait.
  using Compute = std::function<HalcyGlassOutlineParts(const std::vector<double>& key)>;

  explicit HalcyFusionPool(int processorCount, Compute compute = {});
  ~HalcyFusionPool();
  HalcyFusionPool(const HalcyFusionPool&) = delete;
  HalcyFusionPool& operator=(const HalcyFusionPool&) = delete;

  // The process's pool, over the machine's processor count.
  static HalcyFusionPool& process();

  bool supported() const { return _supported; }
  bool disabled() const { return _disabled; }

  // Asks for a silhouette; never waits. Owners are compared by identity only.
  void request(const HalcyFusionKey& key, const void* owner);
  // A ready result that fits the key; it and every older result leave the ready list.
  std::optional<HalcyGlassOutlineParts> take(const HalcyFusionKey& key);
  // Forgets the owner's waiting requests and ready results, and drops its replies in flight;
  // without an owner, everybody's.
  void reset(const void* owner = nullptr);

  // What the pool holds, for tests and the benchmark.
  int workerCount() const { return static_cast<int>(_workers.size()); }
  int announcedCount() const;
  int busyCount() const;
  int waitingCount() const { return static_cast<int>(_waiting.size()); }
  int readyCount() const { return static_cast<int>(_ready.size()); }
  std::vector<HalcyFusionKey> waitingKeys() const;

  // What travels between the pool and its workers.
  struct Mailbox;
  struct Announcement {
    int index = 0;
    std::shared_ptr<Mailbox> port;
  };
  struct Reply {
    int index = 0;
    std::vector<double> key;
    std::shared_ptr<const std::vector<float>> samples;  // handed over, never copied
    std::vector<double> edgePoints;
    std::vector<std::int32_t> edgeRuns;
    std::array<double, 3> originAndStep{};
    std::array<std::int32_t, 2> size{};
  };

 private:
  struct Worker;
  struct Pending {
    HalcyFusionKey key;
    const void* owner;
  };
  struct Ready {
    HalcyFusionKey key;
    HalcyGlassOutlineParts parts;
    const void* owner;
  };

  bool known(const HalcyFusionKey& key) const;
  void openPort();
  void spawn();
  void dispatch(Worker& worker, const HalcyFusionKey& key, const void* owner);
  void next(Worker& worker);
  void receiveAnnouncement(Announcement message);
  void receiveReply(Reply message);
  void receiveExit();
  void fail();
  static void workerMain(HalcyFusionPool* pool, QObject* port, int index, Compute compute,
                         std::shared_ptr<Mailbox> mailbox);

  bool _supported;
  bool _disabled = false;
  Compute _compute;
  // The main receive port: deliveries run on this object's thread while it is open.
  std::unique_ptr<QObject> _port;
  bool _portOpen = false;
  std::vector<std::unique_ptr<Worker>> _workers;
  // Stopped workers' threads, joined when the pool goes.
  std::vector<std::thread> _retired;
  std::deque<Pending> _waiting;
  std::deque<Ready> _ready;
};

// The process-wide pool as the fusion cache asks it.
struct HalcyFusionWorker {
  static bool supported() { return HalcyFusionPool::process().supported(); }
  static void request(const HalcyFusionKey& key, const void* owner) {
    HalcyFusionPool::process().request(key, owner);
  }
  static std::optional<HalcyGlassOutlineParts> take(const HalcyFusionKey& key) {
    return HalcyFusionPool::process().take(key);
  }
  static void reset(const void* owner = nullptr) { HalcyFusionPool::process().reset(owner); }
};

}  // namespace halcy
