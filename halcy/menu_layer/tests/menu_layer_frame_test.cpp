// The per-frame snapshot of an open menu, its structure key, the highlight pill and the keys.

#include "halcy/menu_layer/menu_layer_frame.h"
#include "halcy/menu_layer/tests/menu_motion_fixture.h"

#include <gtest/gtest.h>

using namespace halcy;
using namespace halcy::testing;
using Kind = HalcyMenuKeyAction::Kind;

namespace {

HalcyMenuLayerStructure keyOf(const HalcyMenuMotion& motion) {
  return HalcyMenuLayerStructure::from(motion, motion.rootHeight(),
                                       HalcyMenuAppearance::light().get(), true);
}

}  // namespace

TEST(HalcyMenuLayerFrame, ShapesFollowTheProgress) {
  MenuFixture f;
  f.motion.open(0);
  f.motion.advance(0);
  HalcyMenuLayerFrame frame = HalcyMenuLayerFrame::from(f.motion, HalcyBrightness::light, false);
  EXPECT_EQ(frame.shapes.glyphFade, (HalcyMenuFade{0, 1}));
  EXPECT_EQ(frame.shapes.glyphStretch, 1);
  ASSERT_TRUE(frame.shapes.buttonShape);
  EXPECT_EQ(frame.shapes.buttonShape->outerRect(), QRectF(20, 100, 44, 44));
  EXPECT_LT(frame.faded.opacity, 0.05);  // the content leads the shape by 15 ms
  EXPECT_EQ(frame.size, QSizeF(250, 188));

  runFrames(f.motion, 0, 2);
  frame = HalcyMenuLayerFrame::from(f.motion, HalcyBrightness::light, false);
  EXPECT_NEAR(frame.shapes.glyphFade.blur, 4, 1e-3);
  EXPECT_EQ(frame.shapes.glyphFade.opacity, 0);
  EXPECT_NEAR(frame.shapes.glyphStretch, 3.5, 1e-3);
  EXPECT_NEAR(frame.faded.opacity, 1, 1e-3);
  EXPECT_NEAR(frame.at.x(), 0, 1e-3);
  EXPECT_NEAR(frame.at.y(), 0, 1e-3);
  EXPECT_NEAR(frame.scale, 1, 1e-3);
  EXPECT_EQ(frame.shapes.menuShape, frame.blob.rrect());
  EXPECT_NE(frame.shapes.silhouette, nullptr);
}

TEST(HalcyMenuLayerFrame, ContextMenusHaveNoButtonShape) {
  HalcyMenuAttachment attachment;
  attachment.sourceRect = QRectF(100, 300, 200, 80);
  attachment.previewRect = attachment.sourceRect;
  HalcyMenuMotion motion(
      attachment, QSizeF(400, 800), attachment.sourceRect,
      [](bool reversed) { return rowsLayout(3, reversed); }, QMarginsF(), nullptr,
      HalcyMenuTuning::contextMenu());
  motion.open(0);
  motion.advance(0.3);
  const auto frame = HalcyMenuLayerFrame::from(motion, HalcyBrightness::dark, false);
  EXPECT_FALSE(frame.shapes.buttonShape);
  EXPECT_GT(frame.faded.opacity, 0);
}

TEST(HalcyMenuLayerFrame, TheKeyChangesWithStructureOnly) {
  MenuFixture f;
  f.motion.open(0);
  runFrames(f.motion, 0, 1);
  const auto open = keyOf(f.motion);
  f.motion.pointerDown(MenuFixture::rowCentre(1), 1.0);
  const auto onRow = keyOf(f.motion);
  EXPECT_NE(onRow, open) << "the highlight moved to a row";
  f.motion.pointerMove(MenuFixture::rowCentre(1) + QPointF(30, 5), 1.02);
  EXPECT_EQ(keyOf(f.motion), onRow) << "within the same row";
  f.motion.pointerMove(MenuFixture::rowCentre(2), 1.04);
  EXPECT_NE(keyOf(f.motion), onRow) << "another row";
  f.motion.close(1.1);
  EXPECT_FALSE(keyOf(f.motion).opening);
}

TEST(HalcyMenuLayerFrame, TheRootScrollsPastHalfAPixel) {
  MenuFixture f;
  const double h = f.motion.root()->height;
  EXPECT_FALSE(HalcyMenuLayerStructure::from(f.motion, h - 0.5, nullptr, false).rootScrolls);
  EXPECT_TRUE(HalcyMenuLayerStructure::from(f.motion, h - 0.51, nullptr, false).rootScrolls);
}

TEST(HalcyMenuLayerFrame, HighlightPills) {
  auto layout = std::make_shared<HalcyMenuLayout>();
  const auto add = [&](QRectF rect, HalcyMenuPlacedKind kind) {
    HalcyMenuPlaced placed;
    placed.kind = kind;
    placed.rect = rect;
    placed.targetIndex = static_cast<int>(layout->targets.size());
    layout->targets.push_back({rect, HalcyMenuTargetKind::action, false, nullptr,
                               static_cast<int>(layout->placed.size())});
    layout->placed.push_back(placed);
  };
  add(QRectF(0, 10, 250, 44), HalcyMenuPlacedKind::row);
  add(QRectF(0, 54, 250, 36), HalcyMenuPlacedKind::row);
  add(QRectF(18, 90, 42, 54), HalcyMenuPlacedKind::palette);
  struct Case {
    std::optional<int> row;
    std::optional<HalcyMenuPill> pill;
  };
  const Case cases[] = {
      {0, HalcyMenuPill{QRectF(10, 10, 230, 44), 21}},
      {1, HalcyMenuPill{QRectF(10, 54, 230, 36), 18}},
      {2, HalcyMenuPill{QRectF(18, 90, 42, 54), 12}},
      {3, std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(halcyMenuHighlightPill(*layout, c.row), c.pill);
}

TEST(HalcyMenuLayerFrame, KeysMoveThroughTargetsInReadingOrder) {
  const auto layout = rowsLayout(3);
  const HalcyMenuLayout empty;
  struct Case {
    const char* name;
    const HalcyMenuLayout* layout;
    std::optional<int> current;
    int key;
    bool rtl;
    HalcyMenuKeyAction action;
  };
  const Case cases[] = {
      {"down without a highlight: the first",
       layout.get(),
       {},
       Qt::Key_Down,
       false,
       {Kind::highlight, 0}},
      {"up without a highlight: the last",
       layout.get(),
       {},
       Qt::Key_Up,
       false,
       {Kind::highlight, 2}},
      {"down on the last stays", layout.get(), 2, Qt::Key_Down, false, {Kind::highlight, 2}},
      {"up on the first stays", layout.get(), 0, Qt::Key_Up, false, {Kind::highlight, 0}},
      {"down moves on", layout.get(), 0, Qt::Key_Down, false, {Kind::highlight, 1}},
      {"tab moves on", layout.get(), 0, Qt::Key_Tab, false, {Kind::highlight, 1}},
      {"tab on the last goes round", layout.get(), 2, Qt::Key_Tab, false, {Kind::highlight, 0}},
      {"shift+tab on the first goes round",
       layout.get(),
       0,
       Qt::Key_Backtab,
       false,
       {Kind::highlight, 2}},
      {"tab without a highlight: the first",
       layout.get(),
       {},
       Qt::Key_Tab,
       false,
       {Kind::highlight, 0}},
      {"no targets: nothing", &empty, {}, Qt::Key_Down, false, {}},
      {"enter without a highlight: nothing", layout.get(), {}, Qt::Key_Return, false, {}},
      {"space chooses", layout.get(), 1, Qt::Key_Space, false, {Kind::select, 1}},
      {"numpad enter chooses", layout.get(), 2, Qt::Key_Enter, false, {Kind::select, 2}},
      {"escape goes back", layout.get(), 1, Qt::Key_Escape, false, {Kind::back}},
      {"left goes back", layout.get(), 1, Qt::Key_Left, false, {Kind::back}},
      {"right goes back right-to-left", layout.get(), 1, Qt::Key_Right, true, {Kind::back}},
      {"the forward arrow is ignored", layout.get(), 1, Qt::Key_Right, false, {}},
      {"other keys are ignored", layout.get(), 1, Qt::Key_A, false, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(halcyMenuKeyAction(*c.layout, c.current, c.key, c.rtl), c.action) << c.name;
}

TEST(HalcyMenuLayerFrame, LandingShapesAreTheSourcesOwnAndKeepTheirSilhouette) {
  MenuFixture f;
  f.motion.open(0);
  runFrames(f.motion, 0, 1);
  f.motion.close(1);
  runFrames(f.motion, 1, 1.1);
  HalcyMenuShiftedOutline outline;
  const HalcyMenuShapes shapes = halcyMenuLandingShapes(f.motion, false, outline);
  // In the source's coordinates: the source sits at (20, 100) in the overlay.
  const QPointF shift(-20, -100);
  EXPECT_EQ(shapes.menuShape, f.motion.rootBlob().rrect().shifted(shift));
  ASSERT_TRUE(shapes.buttonShape);
  EXPECT_EQ(*shapes.buttonShape, f.motion.buttonBlob().rrect().shifted(shift));
  EXPECT_EQ(shapes.buttonRect, f.motion.buttonBlob().localRect().translated(shift));
  // The glyph lands as it is: neither faded nor stretched.
  EXPECT_EQ(shapes.glyphFade, (HalcyMenuFade{0, 1}));
  EXPECT_EQ(shapes.glyphStretch, 1);
  ASSERT_TRUE(shapes.silhouette);
  const HalcyGlassOutlinePtr source = outline.source;
  ASSERT_TRUE(source);
  EXPECT_EQ(shapes.silhouette->path()->boundingRect(),
            source->path()->boundingRect().translated(shift));
  // The same outline asked again is the same shifted object; another one is shifted anew.
  EXPECT_EQ(outline.of(source, shift), shapes.silhouette);
  EXPECT_NE(outline.of(source, shift + QPointF(1, 0)), shapes.silhouette);
}

TEST(HalcyMenuLayerFrame, DragScrollFollowsThePointerPastTheThreshold) {
  struct Step {
    double y;
    std::optional<double> scroll;
  };
  struct Case {
    const char* name;
    double pressScroll;
    std::vector<Step> steps;
  };
  // Pressed at y = 300 over a card that scrolls 0..200, threshold 10.
  const std::vector<Case> cases = {
      {"within the threshold nothing moves", 0, {{295, {}}, {309, {}}}},
      {"past it the card starts where the drag is, then follows",
       0,
       {{295, {}}, {280, 0.0}, {250, 30.0}, {270, 10.0}}},
      {"clamped at the end", 150, {{280, 150.0}, {100, 200.0}}},
      {"clamped at the start", 50, {{320, 50.0}, {400, 0.0}}},
  };
  for (const Case& c : cases) {
    HalcyMenuDragScroll drag;
    drag.press(300, c.pressScroll);
    for (const Step& step : c.steps) {
      EXPECT_EQ(drag.move(step.y, 200, 10), step.scroll) << c.name << " at " << step.y;
    }
    drag.release();
    EXPECT_EQ(drag.move(0, 200, 10), std::nullopt) << c.name << ": released";
  }
  HalcyMenuDragScroll unpressed;
  EXPECT_EQ(unpressed.move(500, 200, 10), std::nullopt);
}
