// The fusion worker pool on real threads, with the processor count handed in.

#include "halcy/context_menu/fusion_worker.h"
#include "halcy/context_menu/menu_fusion.h"
#include "halcy/context_menu/menu_silhouette.h"

#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace halcy;

namespace {

// Holds workers inside their computation until opened.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  std::atomic<int> entered{0};

  void wait() {
    ++entered;
    std::unique_lock lock(mutex);
    opened.wait(lock, [&] { return open; });
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
};

// A quick stand-in computation: one edge point carrying the key's first number, and samples
// when optics were asked for.
HalcyGlassOutlineParts markedParts(const std::vector<double>& key) {
  HalcyGlassOutlineParts parts = HalcyGlassOutlineParts::edge({1}, {key[0], key[10]});
  if (key[11] != 0) {
    parts.samples = std::make_shared<const std::vector<float>>(4, 1.0f);
    parts.cols = parts.rows = 1;
  }
  return parts;
}

HalcyFusionKey keyFor(double radius, bool optics = false, double shift = 0) {
  return {shift, 0, 250, 120, 32, 200, -50, 244, -6, 22, radius, optics ? 1.0 : 0.0};
}

bool settleUntil(const std::function<bool()>& done) {
  return QTest::qWaitFor(done, 10000);
}

TEST(FusionWorkerPool, StaysInertOnFiveProcessorsOrFewer) {
  for (int processors : {1, 4, 5}) {
    HalcyFusionPool pool(processors, markedParts);
    EXPECT_FALSE(pool.supported());
    pool.request(keyFor(11), nullptr);
    QTest::qWait(20);
    EXPECT_EQ(pool.workerCount(), 0) << processors;
    EXPECT_FALSE(pool.take(keyFor(11))) << processors;
  }
}

TEST(FusionWorkerPool, ComputesOffThisThreadAndDeliversHere) {
  auto gate = std::make_shared<Gate>();
  std::atomic<bool> computedElsewhere{false};
  std::atomic<bool> computed{false};
  QThread* const mainThread = QThread::currentThread();
  // The real silhouette, held at the gate.
  HalcyFusionPool pool(8, [&, gate](const std::vector<double>& key) {
    gate->wait();
    computedElsewhere = QThread::currentThread() != mainThread;
    const auto shape = [&](int at) {
      return HalcyRoundedRect::fromRect(
          QRectF(QPointF(key[at], key[at + 1]), QPointF(key[at + 2], key[at + 3])), key[at + 4]);
    };
    HalcyGlassOutlineParts parts =
        halcyMenuSilhouetteParts(shape(0), shape(5), key[11] != 0, key[10]);
    computed = true;
    return parts;
  });
  EXPECT_TRUE(pool.supported());
  pool.request(keyFor(11, true), nullptr);
  EXPECT_EQ(pool.workerCount(), 1);
  ASSERT_TRUE(settleUntil([&] { return gate->entered == 1; }));
  gate->release();
  // Finished on the worker, but nothing is handed over until this thread's events run.
  while (!computed) QThread::yieldCurrentThread();
  QThread::msleep(5);
  EXPECT_EQ(pool.readyCount(), 0);
  ASSERT_TRUE(settleUntil([&] { return pool.readyCount() == 1; }));
  EXPECT_TRUE(computedElsewhere);
  const std::optional<HalcyGlassOutlineParts> taken = pool.take(keyFor(11, true));
  ASSERT_TRUE(taken);
  const HalcyGlassOutlineParts here =
      halcyMenuSilhouetteParts(HalcyRoundedRect::fromRect(QRectF(0, 0, 250, 120), 32),
                               HalcyRoundedRect::fromRect(QRectF(200, -50, 44, 44), 22), true, 11);
  EXPECT_EQ(taken->edgePoints, here.edgePoints);
  EXPECT_EQ(taken->edgeRuns, here.edgeRuns);
  EXPECT_EQ(*taken->samples, *here.samples);
  EXPECT_EQ(taken->cols, here.cols);
  EXPECT_DOUBLE_EQ(taken->step, here.step);
}

TEST(FusionWorkerPool, ABurstKeepsTheNewestThreeAndStartsOneWorkerAtATime) {
  auto gate = std::make_shared<Gate>();
  HalcyFusionPool pool(8, [gate](const std::vector<double>& key) {
    gate->wait();
    return markedParts(key);
  });
  for (int i = 0; i < 5; ++i) pool.request(keyFor(11, false, i), nullptr);
  EXPECT_EQ(pool.workerCount(), 1);
  EXPECT_EQ(pool.waitingKeys(),
            (std::vector<HalcyFusionKey>{keyFor(11, false, 2), keyFor(11, false, 3),
                                         keyFor(11, false, 4)}));
  // An equal request (within 0.0004) is not queued again.
  pool.request(keyFor(11.0003, false, 4), nullptr);
  EXPECT_EQ(pool.waitingCount(), 3);
  // Once announced, the worker takes the oldest waiting request.
  ASSERT_TRUE(settleUntil([&] { return pool.busyCount() == 1; }));
  EXPECT_EQ(pool.waitingCount(), 2);
  EXPECT_EQ(pool.workerCount(), 1);
  // Every worker has announced itself: the next request that has to wait starts a second.
  pool.request(keyFor(11, false, 5), nullptr);
  EXPECT_EQ(pool.workerCount(), 2);
  ASSERT_TRUE(settleUntil([&] { return pool.busyCount() == 2; }));
  gate->release();
  ASSERT_TRUE(settleUntil([&] { return pool.busyCount() == 0 && pool.waitingCount() == 0; }));
  EXPECT_EQ(pool.readyCount(), 4);
  EXPECT_LE(pool.workerCount(), 4);
}

TEST(FusionWorkerPool, MatchesResultsLooselyOnTheSameGrid) {
  struct Case {
    const char* name;
    double readyRadius;
    bool readyOptics;
    double wantedRadius;
    bool wantedOptics;
    double shift;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"radius within 0.02", 11, false, 11.01, false, 0, true},
      {"radius beyond 0.02", 11, false, 11.5, false, 0, false},
      {"the stride changes at step 4", 11.99, false, 12, false, 0, false},
      {"optics wanted, computed without", 11, false, 11, true, 0, false},
      {"computed with optics serves without", 11, true, 11, false, 0, true},
      {"a shape moved by 0.015", 11, false, 11, false, 0.015, true},
      {"a shape moved by 0.03", 11, false, 11, false, 0.03, false},
  };
  for (const Case& c : cases) {
    HalcyFusionPool pool(8, markedParts);
    pool.request(keyFor(c.readyRadius, c.readyOptics), nullptr);
    ASSERT_TRUE(settleUntil([&] { return pool.readyCount() == 1; })) << c.name;
    EXPECT_EQ(pool.take(keyFor(c.wantedRadius, c.wantedOptics, c.shift)).has_value(), c.taken)
        << c.name;
    EXPECT_EQ(pool.readyCount(), c.taken ? 0 : 1) << c.name;
  }
}

TEST(FusionWorkerPool, TakingDropsEveryOlderResult) {
  HalcyFusionPool pool(8, markedParts);
  for (int i = 0; i < 5; ++i) {
    pool.request(keyFor(11, false, 10.0 * i), nullptr);
    ASSERT_TRUE(settleUntil([&] { return pool.readyCount() == i + 1; }));
  }
  const auto third = pool.take(keyFor(11, false, 20));
  ASSERT_TRUE(third);
  EXPECT_EQ(third->edgePoints.front(), 20);
  EXPECT_EQ(pool.readyCount(), 2);
  EXPECT_FALSE(pool.take(keyFor(11, false, 0)));
  EXPECT_TRUE(pool.take(keyFor(11, false, 40)));
}

TEST(FusionWorkerPool, ShapesPastAnyScreenGiveNothingAndKeepThePool) {
  HalcyFusionPool pool(8);
  HalcyFusionKey huge = keyFor(11);
  huge[2] = 1e9;  // a menu a billion pixels wide
  HalcyFusionKey wide = keyFor(1e6);
  pool.request(huge, nullptr);
  pool.request(wide, nullptr);
  ASSERT_TRUE(settleUntil([&] { return pool.readyCount() == 2; }));
  EXPECT_FALSE(pool.disabled());
  const std::optional<HalcyGlassOutlineParts> taken = pool.take(wide);
  ASSERT_TRUE(taken);
  EXPECT_TRUE(taken->edgePoints.empty());
}

TEST(FusionWorkerPool, ADeadWorkerSwitchesThePoolOffForGood) {
  HalcyFusionPool pool(8, [](const std::vector<double>& key) -> HalcyGlassOutlineParts {
    if (key[0] == 1) throw std::runtime_error("worker fault");
    return markedParts(key);
  });
  pool.request(keyFor(11, false, 0), nullptr);
  ASSERT_TRUE(settleUntil([&] { return pool.readyCount() == 1; }));
  pool.request(keyFor(11, false, 1), nullptr);
  ASSERT_TRUE(settleUntil([&] { return pool.disabled(); }));
  // Ready results went with it; nothing is asked or handed out any more.
  EXPECT_EQ(pool.readyCount(), 0);
  EXPECT_FALSE(pool.take(keyFor(11, false, 0)));
  const int workers = pool.workerCount();
  for (int i = 2; i < 8; ++i) pool.request(keyFor(11, false, i), nullptr);
  EXPECT_EQ(pool.waitingCount(), 0);
  EXPECT_EQ(pool.workerCount(), workers);
  QTest::qWait(20);
  EXPECT_EQ(pool.readyCount(), 0);
}

TEST(FusionWorkerPool, AReplyForAResetOwnerIsDropped) {
  auto gate = std::make_shared<Gate>();
  HalcyFusionPool pool(8, [gate](const std::vector<double>& key) {
    gate->wait();
    return markedParts(key);
  });
  int gone = 0;
  int staying = 0;
  pool.request(keyFor(11, false, 1), &gone);
  ASSERT_TRUE(settleUntil([&] { return pool.busyCount() == 1 && gate->entered == 1; }));
  pool.request(keyFor(11, false, 2), &staying);
  pool.request(keyFor(11, false, 3), &gone);
  pool.reset(&gone);
  EXPECT_EQ(pool.waitingKeys(), std::vector<HalcyFusionKey>{keyFor(11, false, 2)});
  gate->release();
  // The worker goes on with the next waiting request; only that one's result is kept.
  ASSERT_TRUE(settleUntil([&] { return pool.busyCount() == 0 && pool.waitingCount() == 0; }));
  EXPECT_EQ(pool.readyCount(), 1);
  EXPECT_FALSE(pool.take(keyFor(11, false, 1)));
  EXPECT_TRUE(pool.take(keyFor(11, false, 2)));
}

TEST(FusionWorkerPool, NothingReachesACacheThatHasGone) {
  auto gate = std::make_shared<Gate>();
  HalcyFusionPool pool(8, [gate](const std::vector<double>& key) {
    gate->wait();
    return markedParts(key);
  });
  const HalcyRoundedRect a = HalcyRoundedRect::fromRect(QRectF(0, 0, 250, 120), 32);
  const HalcyRoundedRect b = HalcyRoundedRect::fromRect(QRectF(200, -50, 44, 44), 22);
  {
    HalcyMenuFusion cache(&pool);
    cache.prefetch(a, b, false, 11);
    cache.prefetch(a, b, false, 13);
    ASSERT_TRUE(settleUntil([&] { return gate->entered == 1; }));
  }
  gate->release();
  ASSERT_TRUE(settleUntil([&] { return pool.busyCount() == 0; }));
  QTest::qWait(20);
  EXPECT_EQ(pool.readyCount(), 0);
  EXPECT_EQ(pool.waitingCount(), 0);
}

TEST(FusionWorkerPool, GoesWhileAWorkerIsStillComputing) {
  auto gate = std::make_shared<Gate>();
  auto pool = std::make_unique<HalcyFusionPool>(8, [gate](const std::vector<double>& key) {
    gate->wait();
    return markedParts(key);
  });
  pool->request(keyFor(11), nullptr);
  ASSERT_TRUE(settleUntil([&] { return gate->entered == 1; }));
  std::thread opener([gate] {
    QThread::msleep(20);
    gate->release();
  });
  pool = nullptr;  // joins the worker; its reply is never delivered
  opener.join();
  QTest::qWait(20);
}

}  // namespace
