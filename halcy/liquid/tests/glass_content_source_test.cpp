// The content snapshot's records in real items: glyph runs where they are drawn, the innermost
// capture keeping its own, capture off leaving the snapshot alone, a new snapshot adopting.

#include "halcy/liquid/glass_content_source.h"
#include "halcy/glyphs/glyphs.h"
#include "halcy/liquid/tests/glass_scene.h"
#include "halcy/live/listenable.h"

#include <gtest/gtest.h>

using halcy::testing::GlassScene;

namespace halcy {
namespace {

// A source at (30, 20) capturing into its own snapshot.
constexpr const char* kSource = R"(
Item { width: 400; height: 300
  GlassContentSource { objectName: "source"; x: 30; y: 20; width: 160; height: 60; capture: true
    snapshot: GlassContentSnapshot {} } })";

HalcyGlyphs* glyphsIn(QQuickItem* parent, QPointF at, QSizeF size, bool aligned = false) {
  auto* glyphs = new HalcyGlyphs(parent);
  glyphs->setPosition(at);
  glyphs->setSize(size);
  glyphs->setAligned(aligned);
  return glyphs;
}

TEST(GlassContentSource, RecordsEachGlyphRunWhereItIsDrawn) {
  GlassScene scene(kSource);
  auto* source = scene.find<GlassContentSource>("source");
  GlassContentSnapshot* snapshot = source->snapshot();
  ASSERT_TRUE(snapshot);
  // Nothing inside yet: no records, nothing aligned.
  source->captureNow();
  EXPECT_TRUE(snapshot->glyphs().empty());
  EXPECT_FALSE(snapshot->aligned());
  EXPECT_EQ(snapshot->size(), QSizeF(160, 60));

  glyphsIn(source->contentItem(), {10, 0}, {30, 20});
  auto* row = new QQuickItem(source->contentItem());
  row->setPosition({40, 8});
  glyphsIn(row, {5, 2}, {12, 12}, /*aligned=*/true);
  // A hidden run is not drawn.
  glyphsIn(source->contentItem(), {0, 0}, {8, 8})->setVisible(false);
  // Outside a capture a glyph item's report goes nowhere.
  GlassContentSnapshot::noteGlyphs(row, QMatrix4x4(), {1, 1}, true);
  EXPECT_TRUE(snapshot->glyphs().empty());

  source->captureNow();
  ASSERT_EQ(snapshot->glyphs().size(), 2U);
  const GlassGlyphRecord& first = snapshot->glyphs()[0];
  EXPECT_EQ(first.transform.map(QPointF(0, 0)), QPointF(10, 0));
  EXPECT_EQ(first.size, QSizeF(30, 20));
  EXPECT_FALSE(first.aligned);
  // Through an offset parent, in the source's coordinates (not the window's).
  EXPECT_EQ(snapshot->glyphs()[1].transform.map(QPointF(0, 0)), QPointF(45, 10));
  EXPECT_TRUE(snapshot->aligned());
  EXPECT_TRUE(snapshot->hasImage());
}

TEST(GlassContentSource, CaptureOffLeavesTheSnapshotAsItWas) {
  GlassScene scene(kSource);
  auto* source = scene.find<GlassContentSource>("source");
  HalcyGlyphs* glyphs = glyphsIn(source->contentItem(), {10, 0}, {30, 20});
  source->captureNow();
  source->setCapture(false);
  glyphs->setX(50);
  source->setWidth(200);
  source->captureNow();
  const GlassContentSnapshot* snapshot = source->snapshot();
  ASSERT_EQ(snapshot->glyphs().size(), 1U);
  EXPECT_EQ(snapshot->glyphs()[0].transform.map(QPointF(0, 0)), QPointF(10, 0));
  EXPECT_EQ(snapshot->size(), QSizeF(160, 60));
  // On again: captured at once.
  source->setCapture(true);
  EXPECT_EQ(snapshot->glyphs()[0].transform.map(QPointF(0, 0)), QPointF(50, 0));
  EXPECT_EQ(snapshot->size(), QSizeF(200, 60));
}

TEST(GlassContentSource, ANestedCaptureKeepsItsOwnRuns) {
  GlassScene scene(kSource);
  auto* outer = scene.find<GlassContentSource>("source");
  glyphsIn(outer->contentItem(), {4, 0}, {10, 10});
  auto* inner = new GlassContentSource(outer->contentItem());
  inner->setPosition({60, 10});
  inner->setSize({80, 40});
  GlassContentSnapshot innerSnapshot;
  inner->setSnapshot(&innerSnapshot);
  glyphsIn(inner->contentItem(), {6, 2}, {10, 10}, /*aligned=*/true);

  for (const bool capturing : {true, false}) {
    inner->setCapture(capturing);
    outer->captureNow();
    const auto& outerRuns = outer->snapshot()->glyphs();
    if (capturing) {
      // Each run goes to the innermost capture, in that source's coordinates.
      ASSERT_EQ(outerRuns.size(), 1U);
      EXPECT_FALSE(outer->snapshot()->aligned());
      ASSERT_EQ(innerSnapshot.glyphs().size(), 1U);
      EXPECT_EQ(innerSnapshot.glyphs()[0].transform.map(QPointF(0, 0)), QPointF(6, 2));
    } else {
      // Not capturing, the inner source is plain content of the outer one.
      ASSERT_EQ(outerRuns.size(), 2U);
      EXPECT_EQ(outerRuns[1].transform.map(QPointF(0, 0)), QPointF(66, 12));
      EXPECT_TRUE(outer->snapshot()->aligned());
    }
  }
  inner->setSnapshot(nullptr);
}

TEST(GlassContentSource, ANewSnapshotAdoptsTheCaptureAndTheOldOneKeepsOnlyItsSize) {
  GlassScene scene(kSource);
  auto* source = scene.find<GlassContentSource>("source");
  glyphsIn(source->contentItem(), {10, 0}, {30, 20});
  source->captureNow();
  GlassContentSnapshot* old = source->snapshot();
  GlassContentSnapshot replacement;
  // A snapshot made empty holds a zero size, not an invalid one.
  EXPECT_EQ(replacement.size(), QSizeF(0, 0));
  EXPECT_TRUE(replacement.size().isValid());
  int changes = 0;
  QObject::connect(old, &GlassContentSnapshot::changed, [&] { ++changes; });
  source->setSnapshot(&replacement);
  EXPECT_EQ(source->snapshot(), &replacement);
  EXPECT_TRUE(replacement.hasImage());
  EXPECT_EQ(replacement.glyphs().size(), 1U);
  EXPECT_EQ(replacement.size(), QSizeF(160, 60));
  EXPECT_FALSE(old->hasImage());
  EXPECT_TRUE(old->glyphs().empty());
  EXPECT_EQ(old->size(), QSizeF(160, 60));
  EXPECT_EQ(changes, 1);
  // An empty snapshot draws nothing.
  EXPECT_EQ(old->paint(nullptr, scene.window.get()), nullptr);
  // The source gone, its snapshot holds no picture and no records, but stays.
  delete source;
  EXPECT_FALSE(replacement.hasImage());
  EXPECT_TRUE(replacement.glyphs().empty());
}

TEST(GlassContentSource, EachChangeOfItsSourceCapturesAgainWhileCapturing) {
  GlassScene scene(kSource);
  auto* source = scene.find<GlassContentSource>("source");
  HalcyCounter changes;
  source->setSource(&changes);
  HalcyGlyphs* glyphs = glyphsIn(source->contentItem(), {10, 0}, {30, 20});
  changes.bump();
  ASSERT_EQ(source->snapshot()->glyphs().size(), 1U);
  glyphs->setX(20);
  changes.bump();
  EXPECT_EQ(source->snapshot()->glyphs()[0].transform.map(QPointF(0, 0)), QPointF(20, 0));
  source->setCapture(false);
  glyphs->setX(30);
  changes.bump();
  EXPECT_EQ(source->snapshot()->glyphs()[0].transform.map(QPointF(0, 0)), QPointF(20, 0));
  source->setSource(nullptr);
}

}  // namespace
}  // namespace halcy
