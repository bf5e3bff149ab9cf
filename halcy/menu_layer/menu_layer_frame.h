#pragma once

#include "halcy/menu_layer/menu_motion.h"
#include "halcy/menus/menu_appearance.h"

#include <QSizeF>

#include <optional>
#include <vector>

namespace halcy {

// A blur (Gaussian sigma, logical px) and an opacity applied to a subtree.
struct HalcyMenuFade {
  double blur = 0;
  double opacity = 1;
  // A fade blurs only when the blur shows and something is visible.
  bool blurs() const { return blur > 0.05 && opacity > 0; }
  bool operator==(const HalcyMenuFade&) const = default;
};

// What the menu's glass and the source's glyph look like this frame.
struct HalcyMenuShapes {
  HalcyMenuFade glyphFade;
  double glyphStretch = 1;
  HalcyRoundedRect menuShape;
  HalcyGlassOutlinePtr silhouette;
  std::optional<HalcyRoundedRect> buttonShape;
  QRectF buttonRect;
  double buttonScale = 1;
};

// One immutable snapshot of every animated value of an open menu, made once per frame.
struct HalcyMenuLayerFrame {
  HalcyMenuBlob blob;
  std::vector<HalcyMenuCard> cards;
  double rootHeight = 0;
  HalcyMenuShapes shapes;
  // The content's top-left from the blob's top-left, its unscaled size, scale and stretch.
  QPointF at;
  QSizeF size;
  double scale = 1;
  QPointF stretch{1, 1};
  HalcyMenuFade faded;
  std::optional<HalcyGlassGlow> glow;

  static HalcyMenuLayerFrame from(HalcyMenuMotion& motion, HalcyBrightness brightness,
                                  bool shadesOutlines);
};

// Where the menu's glass may come to lie until it rests: its frame at the resting height with
// its source, and room for the kicks and a finger's stretch. Empty while idle.
QRectF halcyMenuGlassExtent(const HalcyMenuMotion& motion);

// The shapes a source draws in its own place while its menu lands, in the source's coordinates:
// the button and menu blobs and their silhouette, the glyph neither faded nor stretched.
// The shifted silhouette is kept while the motion hands back the same outline and the shift is
// the same, so that what is drawn from it is not made again.
struct HalcyMenuShiftedOutline {
  HalcyGlassOutlinePtr source;
  HalcyGlassOutlinePtr shifted;
  QPointF by;
  HalcyGlassOutlinePtr of(const HalcyGlassOutlinePtr& outline, QPointF shift);
};
HalcyMenuShapes halcyMenuLandingShapes(HalcyMenuMotion& motion, bool shadesOutlines,
                                       HalcyMenuShiftedOutline& outline);

// A press on an overflowing card that moves far enough scrolls it instead of choosing: the card
// follows the pointer, clamped to its range.
struct HalcyMenuDragScroll {
  std::optional<double> pressY;
  double pressScroll = 0;
  bool dragging = false;

  void press(double y, double scroll);
  // The card's new scroll for the pointer at y, once the drag has gone past the threshold;
  // none before that and without a press.
  std::optional<double> move(double y, double range, double threshold);
  void release() { *this = {}; }
};

// What decides whether the layer's drawing must be rebuilt rather than only moved.
struct HalcyMenuLayerStructure {
  const HalcyMenuMotion* motion = nullptr;
  const void* glass = nullptr;
  const HalcyMenuAppearance* appearance = nullptr;
  bool fadesSurface = false;
  QString glyphKey;
  bool opening = false;
  std::vector<const HalcyMenuLayout*> layouts;
  std::optional<int> highlightRow;
  int highlightCard = 0;
  bool held = false;
  bool rootScrolls = false;

  static HalcyMenuLayerStructure from(const HalcyMenuMotion& motion, double rootHeight,
                                      const HalcyMenuAppearance* appearance, bool fadesSurface,
                                      const void* glass = nullptr, QString glyphKey = {});
  bool operator==(const HalcyMenuLayerStructure&) const = default;
};

// The pill behind the highlighted target: rows 10 px narrower on each side with radius up to
// 21, cells their own rect with radius 12. None without a highlighted target.
struct HalcyMenuPill {
  QRectF rect;
  double radius = 0;
  bool operator==(const HalcyMenuPill&) const = default;
};
std::optional<HalcyMenuPill> halcyMenuHighlightPill(const HalcyMenuLayout& layout,
                                                    std::optional<int> row);

// What a key does to an open menu's root card.
struct HalcyMenuKeyAction {
  enum class Kind { ignore, highlight, select, back };
  Kind kind = Kind::ignore;
  int target = -1;
  bool operator==(const HalcyMenuKeyAction&) const = default;
};
// Arrows move through the targets in reading order (top, then left), clamped at the ends, Tab
// and Shift+Tab going round;
// Enter and Space choose the highlighted target; Escape and the backward arrow go back.
HalcyMenuKeyAction halcyMenuKeyAction(const HalcyMenuLayout& layout, std::optional<int> current,
                                      int key, bool rtl);

}  // namespace halcy
