// Menu blobs, the attachment, fusion turns and the fusion cache.

#include "halcy/context_menu/menu_fusion.h"
#include "halcy/context_menu/menu_silhouette.h"

#include <QHash>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace halcy;

namespace {

TEST(MenuBlobs, BlobAndAttachmentGeometry) {
  const HalcyMenuBlob blob{QRectF(10, 20, 100, 40), 12, 0.5, QSizeF(200, 80)};
  EXPECT_EQ(blob.localRect(), QRectF(-40, 0, 200, 80));
  EXPECT_EQ(blob.rrect(), HalcyRoundedRect::fromRect(QRectF(10, 20, 100, 40), 12));

  struct Case {
    const char* name;
    QSizeF overlay;
    QMarginsF insets;
    QSizeF preview;
    QSizeF fitted;
  };
  const std::vector<Case> cases = {
      {"fits: unchanged", {1000, 800}, {}, {400, 300}, {400, 300}},
      {"limited by the width", {300, 300}, {}, {400, 300}, {268, 201}},
      {"insets count", {1000, 400}, {0, 40, 0, 28}, {400, 300}, {400, 300}},
      {"limited by the height less insets",
       {1000, 300},
       {0, 40, 0, 28},
       {400, 300},
       {400 * 200.0 / 300, 200}},
      {"never scaled up", {2000, 2000}, {}, {40, 30}, {40, 30}},
      {"zero width unchanged", {300, 300}, {}, {0, 900}, {0, 900}},
      {"no room at all", {20, 20}, {}, {40, 30}, {0, 0}},
  };
  for (const Case& c : cases) {
    const QSizeF fitted = HalcyMenuAttachment::fitPreview(c.overlay, c.insets, c.preview);
    EXPECT_NEAR(fitted.width(), c.fitted.width(), 1e-9) << c.name;
    EXPECT_NEAR(fitted.height(), c.fitted.height(), 1e-9) << c.name;
  }
  EXPECT_EQ(HalcyMenuAttachment::blobSize(QSizeF(200, 50), 120), QSizeF(48, 20));
}

TEST(MenuBlobs, AttachmentsThatAreEqualHashAlike) {
  const HalcyMenuAttachment base{QRectF(10, 10, 100, 40), QRectF(0, 0, 115, 46), 0, 16, 16};
  HalcyMenuAttachment otherMargins = base;
  otherMargins.headroom = 30;
  otherMargins.margin = 4;
  HalcyMenuAttachment otherGap = base;
  otherGap.gap = 8;
  HalcyMenuAttachment otherPreview = base;
  otherPreview.previewRect.moveLeft(3);
  EXPECT_EQ(otherMargins, base);
  EXPECT_EQ(qHash(otherMargins, 7), qHash(base, 7));
  EXPECT_NE(otherGap, base);
  EXPECT_NE(otherPreview, base);
  QSet<HalcyMenuAttachment> set{base, otherMargins, otherGap, otherPreview};
  EXPECT_EQ(set.size(), 3);
}

// A tuning whose envelopes are constants until they end.
struct FlatTuning {
  double opening = 0;
  double closing = 0;
  double endsAfter = 1;
  double fusionEnvelope(bool isOpening, double elapsed) const {
    return elapsed <= 0 ? 0 : isOpening ? opening : closing;
  }
  bool fusionEnded(bool, double elapsed) const { return elapsed > endsAfter; }
};

TEST(FusionTurns, RadiusIsTheLargestEnvelopeWithinItsBounds) {
  struct Case {
    const char* name;
    double opening;
    double closing;
    std::vector<std::pair<bool, double>> turns;
    double radius;
  };
  const std::vector<Case> cases = {
      {"no turns", 5, 5, {}, 0},
      {"below 0.2 is nothing", 0.19, 0, {{true, 0}}, 0},
      {"0.2 itself counts", 0.2, 0, {{true, 0}}, 0.2},
      {"capped at 20", 25, 0, {{true, 0}}, 20},
      {"overlapping turns: the larger, not the sum", 5, 7, {{true, 0}, {false, 0.1}}, 7},
      {"a turn not yet started adds nothing", 5, 7, {{true, 0}, {false, 2}}, 5},
  };
  for (const Case& c : cases) {
    static FlatTuning tuning;
    tuning = FlatTuning{c.opening, c.closing};
    HalcyFusionTurns turns(tuning);
    for (auto [opening, start] : c.turns) turns.add(opening, start);
    EXPECT_DOUBLE_EQ(turns.radiusAt(0.5), c.radius) << c.name;
  }
}

TEST(FusionTurns, EndedTurnsAreDropped) {
  static const FlatTuning tuning{4, 6, 1};
  HalcyFusionTurns turns(tuning);
  turns.add(true, 0);
  turns.add(false, 0.5);
  EXPECT_FALSE(turns.endedAt(1.2));
  ASSERT_EQ(turns.turns().size(), 1u);
  EXPECT_FALSE(turns.turns().front().opening);
  EXPECT_DOUBLE_EQ(turns.radiusAt(1.2), 6);
  EXPECT_TRUE(turns.endedAt(1.6));
  EXPECT_DOUBLE_EQ(turns.radiusAt(1.6), 0);
}

const HalcyRoundedRect kMenu = HalcyRoundedRect::fromRect(QRectF(0, 0, 250, 120), 32);
const HalcyRoundedRect kButton = HalcyRoundedRect::fromRect(QRectF(200, -50, 44, 44), 22);

TEST(MenuFusionCache, KeepsTheOutlineForTheSameInputs) {
  HalcyFusionPool pool(4);
  HalcyMenuFusion cache(&pool);
  EXPECT_EQ(cache.outline(kMenu, kButton, false, 0.5), nullptr);
  const HalcyGlassOutlinePtr first = cache.outline(kMenu, kButton, false, 11);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->field);
  EXPECT_EQ(cache.outline(kMenu, kButton, false, 11), first);
  // Optics asked after a plain result: computed again, now with its field.
  const HalcyGlassOutlinePtr withOptics = cache.outline(kMenu, kButton, true, 11);
  ASSERT_TRUE(withOptics);
  EXPECT_NE(withOptics, first);
  ASSERT_TRUE(withOptics->field);
  // An outline with optics serves a frame without.
  EXPECT_EQ(cache.outline(kMenu, kButton, false, 11), withOptics);
  // Any change of input computes again.
  EXPECT_NE(cache.outline(kMenu, kButton, true, 11.5), withOptics);
  EXPECT_NE(cache.outline(kMenu, kButton.shifted({1, 0}), true, 11.5), withOptics);
}

TEST(MenuFusionCache, ARadiusThatIsNotANumberGivesNothingAndAsksNothing) {
  HalcyFusionPool pool(8);
  HalcyMenuFusion cache(&pool);
  for (double radius : {std::nan(""), std::numeric_limits<double>::infinity(), -11.0}) {
    EXPECT_EQ(cache.outline(kMenu, kButton, true, radius), nullptr) << radius;
    cache.prefetch(kMenu, kButton, true, radius);
    EXPECT_EQ(pool.workerCount(), 0) << radius;
  }
  // The cache is still sound after them.
  EXPECT_TRUE(cache.outline(kMenu, kButton, false, 11));
}

TEST(MenuFusionCache, WithoutWorkerSupportPrefetchingDoesNothing) {
  HalcyFusionPool pool(4);
  HalcyMenuFusion cache(&pool);
  cache.prefetch(kMenu, kButton, false, 11);
  cache.settle();
  EXPECT_EQ(pool.workerCount(), 0);
  EXPECT_EQ(pool.waitingCount(), 0);
  const HalcyGlassOutlinePtr outline = cache.outline(kMenu, kButton, false, 11);
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->path()->toFillPolygons().size(), 1);
}

TEST(MenuFusionCache, TakesAWorkersResultThatFits) {
  HalcyFusionPool pool(8);
  HalcyMenuFusion cache(&pool);
  // Radius below 1: nothing asked.
  cache.prefetch(kMenu, kButton, false, 0.5);
  EXPECT_EQ(pool.workerCount(), 0);
  cache.prefetch(kMenu, kButton, true, 11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pool.readyCount() == 1; }, 10000));
  // A frame a little later asks for nearly the same shapes without optics: the worker's
  // result (with optics) serves it, so a later frame with optics is free too.
  const HalcyGlassOutlinePtr taken = cache.outline(kMenu, kButton, false, 11.01);
  EXPECT_EQ(pool.readyCount(), 0);
  ASSERT_TRUE(taken && taken->field);
  EXPECT_EQ(cache.outline(kMenu, kButton, true, 11.01), taken);
  const HalcyGlassOutlinePtr here = HalcyMenuFusion(&pool).outline(kMenu, kButton, true, 11);
  EXPECT_EQ(*taken->path(), *here->path());
}

TEST(MenuFusionCache, SettlingWithdrawsItsRequests) {
  HalcyFusionPool pool(8);
  HalcyMenuFusion cache(&pool);
  HalcyMenuFusion other(&pool);
  cache.prefetch(kMenu, kButton, false, 11);
  other.prefetch(kMenu, kButton, false, 14);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pool.readyCount() == 2; }, 10000));
  cache.settle();
  EXPECT_EQ(pool.readyCount(), 1);
  EXPECT_FALSE(pool.take({0, 0, 250, 120, 32, 200, -50, 244, -6, 22, 11, 0}));
  EXPECT_TRUE(pool.take({0, 0, 250, 120, 32, 200, -50, 244, -6, 22, 14, 0}));
}

}  // namespace
