/*
 * Turns a menu's motion into plain values to draw from, and pointer and key input into scroll
 * positions and actions. Each snapshot reads the motion's blob, cards, progress and fades once, so
 * painting can work from the snapshot instead of the motion. A separate structure key tells a
 * change of content from mere movement. The landing shapes are the same blobs moved into the
 * source's coordinates. Drag scrolling keeps state between calls: a press must come before its
 * moves, and a release clears it.
 */
#include "halcy/menu_layer/menu_layer_frame.h"

#include <Qt>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace halcy {

HalcyMenuLayerFrame HalcyMenuLayerFrame::from(HalcyMenuMotion& motion, HalcyBrightness brightness,
                                              bool shadesOutlines) {
  const HalcyMenuTuning& tuning = motion.tuning();
  HalcyMenuLayerFrame frame;
  frame.blob = motion.rootBlob();
  frame.cards = motion.cards();
  frame.rootHeight = motion.rootHeight();
  frame.scale = motion.contentScale();
  frame.stretch = motion.contentStretch();
  frame.at = motion.contentRect().topLeft() - frame.blob.rect.topLeft();
  frame.size = motion.menu().size();

  const double p = std::clamp(motion.progress(), 0.0, 1.0);
  // The glyph's opacity follows the leading progress, not p: it is full up to faceFadeStart and
  // zero from faceFadeEnd on. The two must differ, as their difference is the divisor.
  const double ramp = std::clamp((motion.leadingProgress() - tuning.faceFadeStart) /
                                     (tuning.faceFadeEnd - tuning.faceFadeStart),
                                 0.0, 1.0);
  HalcyMenuShapes& shapes = frame.shapes;
  shapes.glyphFade = {p * tuning.faceBlur, 1 - ramp};
  shapes.glyphStretch = 1 + p * tuning.faceGrowth;
  shapes.menuShape = frame.blob.rrect();
  shapes.silhouette = motion.silhouetteFor(shadesOutlines);
  const HalcyMenuBlob button = motion.buttonBlob();
  // With an attachment the button shape stays empty, which the menu view takes as having no glyph
  // to show. The button's rect and scale are filled in either way.
  if (!motion.attachment()) shapes.buttonShape = button.rrect();
  shapes.buttonRect = button.localRect();
  shapes.buttonScale = button.scale;

  // The rows are blurred before the content's scale is applied, so the blur is divided by it: 4 at
  // scale 0.5 becomes 8 and shows as 4. The scale must not be zero.
  frame.faded = {motion.contentBlur() / frame.scale, motion.contentOpacityAt(motion.now())};
  frame.glow = motion.glowAt(brightness);
  return frame;
}

QRectF halcyMenuGlassExtent(const HalcyMenuMotion& motion) {
  if (motion.phase() == HalcyMenuMotion::Phase::idle) return {};
  // Past the frame: the blob's overshoot, the kicks and the stretch under a finger.
  constexpr double kRoom = 16;
  const QRectF menu = motion.menu();
  const double height = motion.rootHeightTarget();
  // The edge the menu opens from stays put. An upward menu with its bottom at 500 and a target
  // height of 300 rests with its top at 200, however tall it is now.
  const QRectF resting(menu.left(), motion.downward() ? menu.top() : menu.bottom() - height,
                       menu.width(), height);
  return resting.united(menu).united(motion.sourceRect()).adjusted(-kRoom, -kRoom, kRoom, kRoom);
}

HalcyGlassOutlinePtr HalcyMenuShiftedOutline::of(const HalcyGlassOutlinePtr& outline,
                                                 QPointF shift) {
  if (!outline) return nullptr;
  // A null outline has already returned above and leaves the kept pair as it was. A change of
  // either the outline or the shift makes a new copy.
  if (outline != source || shift != by) {
    source = outline;
    by = shift;
    shifted = outline->shift(shift);
  }
  return shifted;
}

HalcyMenuShapes halcyMenuLandingShapes(HalcyMenuMotion& motion, bool shadesOutlines,
                                       HalcyMenuShiftedOutline& outline) {
  // Puts the source's top-left at the origin: for a source at (100, 40) everything moves by (-100,
  // -40).
  const QPointF shift = -motion.sourceRect().topLeft();
  HalcyMenuShapes shapes;
  shapes.glyphFade = {0, 1};
  shapes.glyphStretch = 1;
  shapes.menuShape = motion.blobFor(motion.menu()).rrect().shifted(shift);
  shapes.silhouette = outline.of(motion.silhouetteFor(shadesOutlines), shift);
  const HalcyMenuBlob button = motion.buttonBlob();
  shapes.buttonShape = button.rrect().shifted(shift);
  shapes.buttonRect = button.localRect().translated(shift);
  shapes.buttonScale = button.scale;
  return shapes;
}

void HalcyMenuDragScroll::press(double y, double scroll) {
  pressY = y;
  pressScroll = scroll;
  dragging = false;
}

std::optional<double> HalcyMenuDragScroll::move(double y, double range, double threshold) {
  if (!pressY) return std::nullopt;
  const double dy = y - *pressY;
  if (!dragging && std::abs(dy) < threshold) return std::nullopt;
  if (!dragging) {
    // The card starts moving from where the drag passed the threshold, not with a jump.
    dragging = true;
    pressY = y;
    // A negative range counts as 0, since std::clamp needs a lower bound that is not above the
    // upper one.
    return std::clamp(pressScroll, 0.0, std::max(0.0, range));
  }
  // Pressed at 100 with scroll 20 and threshold 10, a move to 88 starts the drag and returns 20; a
  // move to 80 then gives 28 if the range allows. Only the result is clamped, so a pointer that
  // went past the end must come back that far before the card moves.
  return std::clamp(pressScroll - dy, 0.0, std::max(0.0, range));
}

HalcyMenuLayerStructure HalcyMenuLayerStructure::from(const HalcyMenuMotion& motion,
                                                      double rootHeight,
                                                      const HalcyMenuAppearance* appearance,
                                                      bool fadesSurface, const void* glass,
                                                      QString glyphKey) {
  HalcyMenuLayerStructure key;
  key.motion = &motion;
  key.glass = glass;
  key.appearance = appearance;
  key.fadesSurface = fadesSurface;
  key.glyphKey = std::move(glyphKey);
  key.opening = motion.phase() == HalcyMenuMotion::Phase::opening;
  // Layouts are compared by address: a new layout object changes the key, one altered in place
  // does not.
  for (const HalcyMenuCard& card : motion.cards()) key.layouts.push_back(card.layout.get());
  key.highlightRow = motion.highlightRow();
  key.highlightCard = motion.highlightCard();
  key.held = motion.pointer() && motion.pointer()->held;
  // The emptiness test must come first, as front() needs an element. Half a pixel of slack keeps a
  // 300.4 high layout in a 300 high card from counting as scrolling.
  key.rootScrolls = !key.layouts.empty() && key.layouts.front()->height > rootHeight + 0.5;
  return key;
}

std::optional<HalcyMenuPill> halcyMenuHighlightPill(const HalcyMenuLayout& layout,
                                                    std::optional<int> row) {
  if (!row || *row < 0 || *row >= static_cast<int>(layout.targets.size())) return std::nullopt;
  const HalcyMenuTarget& target = layout.targets[*row];
  bool compact = false;
  if (target.placedIndex >= 0 && target.placedIndex < static_cast<int>(layout.placed.size())) {
    const HalcyMenuPlacedKind kind = layout.placed[target.placedIndex].kind;
    compact = kind == HalcyMenuPlacedKind::palette || kind == HalcyMenuPlacedKind::small ||
              kind == HalcyMenuPlacedKind::medium;
  }
  if (compact) return HalcyMenuPill{target.rect, 12};
  const QRectF rect = target.rect.adjusted(10, 0, -10, 0);
  // A target 44 high gets radius 21, because half its height, 22, is over the cap; one 30 high
  // gets 15 and fully round ends.
  return HalcyMenuPill{rect, std::min(rect.height() / 2, 21.0)};
}

HalcyMenuKeyAction halcyMenuKeyAction(const HalcyMenuLayout& layout, std::optional<int> current,
                                      int key, bool rtl) {
  using Kind = HalcyMenuKeyAction::Kind;
  // Right to left, the right arrow goes back. The opposite arrow matches nothing below and is
  // ignored.
  const int backward = rtl ? Qt::Key_Right : Qt::Key_Left;
  if (key == Qt::Key_Escape || key == backward) return {Kind::back};
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
    if (!current) return {};
    return {Kind::select, *current};
  }
  // Tab and Shift+Tab go round the rows: the open menu keeps the keyboard.
  const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
  if (key != Qt::Key_Down && key != Qt::Key_Up && !tab) return {};
  if (layout.targets.empty()) return {};
  std::vector<int> order(layout.targets.size());
  std::iota(order.begin(), order.end(), 0);
  // Indices are sorted rather than targets, so the result still indexes layout.targets. Tops are
  // compared exactly: cells share a line only when their tops are equal, and then run left to
  // right, whatever rtl says.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const QRectF& ra = layout.targets[a].rect;
    const QRectF& rb = layout.targets[b].rect;
    return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
  });
  const int step = key == Qt::Key_Down || key == Qt::Key_Tab ? 1 : -1;
  // A current index that is not among the targets counts as no highlight: Down and Tab then start
  // at the first target, Up and Shift+Tab at the last.
  const auto at = current ? std::find(order.begin(), order.end(), *current) : order.end();
  const int count = static_cast<int>(order.size());
  int position;
  // Adding count keeps the remainder from going negative: Shift+Tab from position 0 of 5 gives (0
  // - 1 + 5) % 5 = 4, the last.
  if (at != order.end() && tab)
    position = (static_cast<int>(at - order.begin()) + step + count) % count;
  else if (at != order.end())
    position = std::clamp(static_cast<int>(at - order.begin()) + step, 0, count - 1);
  else
    position = step > 0 ? 0 : static_cast<int>(order.size()) - 1;
  return {Kind::highlight, order[position]};
}

}  // namespace halcy
