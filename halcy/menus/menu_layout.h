#pragma once

#include "halcy/menus/menu_entries.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace halcy {

// The layout numbers of every menu; one constant instance (HalcyMenuMetrics::standard()).
struct HalcyMenuMetrics {
  double width = 250;
  double topSpace = 10;
  double bottomSpace = 10;
  double rowHeight = 42;
  double subtitleRowHeight = 60;
  double lineHeight = 22;
  double iconCentre = 40;
  double iconTextStart = 64;
  double checkCentre = 27.7;
  double checkIconCentre = 55;
  double checkIconTextStart = 79;
  double checkTextStart = 52;
  double textStart = 28;
  double textEnd = 222;
  double textLimit = 219;
  double headerHeight = 40.33;
  double headerTextTop = 12;
  double headerStart = 28;
  double checkHeaderStart = 43;
  double rowsHeaderAdvance = 38.33;
  double cellsHeaderAdvance = 28.33;
  double rowsGap = 21;
  double cellsGap = 1;
  double separatorInset = 24;
  double paletteUnit = 42.67;
  double paletteCellMax = 62.67;
  double paletteHeight = 54;
  double paletteIconSize = 22;
  double paletteSelection = 38;
  double paletteSelectionRadius = 10;
  double gridInset = 8;
  double smallCellHeight = 51.67;
  int smallColumns = 4;
  double mediumCellHeight = 77;
  int mediumColumns = 3;
  double mediumIconHeight = 44.67;
  double markWidth = 16;
  // The tallest visible card.
  double maxHeight = 520;

  static const HalcyMenuMetrics& standard();
};

// One placed element of a laid-out card. Rectangles are left-to-right card coordinates; the
// column positions are distances from the leading edge, which right-to-left views apply from
// the right.
struct HalcyMenuPlaced {
  HalcyMenuPlacedKind kind = HalcyMenuPlacedKind::row;
  QRectF rect;
  // The item of a row or cell; none for separators and headers.
  HalcyMenuEntryPtr entry;
  std::optional<QString> text;
  std::optional<double> markCentre;
  std::optional<double> iconCentre;
  double textStart = 0;
  double textEnd = 0;
  int maxLines = 1;
  int targetIndex = -1;

  const HalcyMenuItem* item() const { return entry ? entry->asItem() : nullptr; }
};

// One hit target: an enabled item's row or cell.
struct HalcyMenuTarget {
  QRectF rect;
  HalcyMenuTargetKind kind = HalcyMenuTargetKind::action;
  bool keepsOpen = false;
  HalcyMenuEntryPtr entry;
  int placedIndex = -1;
};

// Counts the lines a title takes at a width, up to a limit (at least 1).
using HalcyMenuLines = std::function<int(const QString& text, double width, int maxLines)>;

struct HalcyMenuLayout {
  double height = 0;
  double width = 0;
  std::vector<HalcyMenuTarget> targets;
  std::vector<HalcyMenuPlaced> placed;

  // A pure function of its inputs: new objects on every call.
  static std::shared_ptr<const HalcyMenuLayout> build(const HalcyMenuEntries& entries,
                                                      bool reversed, bool rtl,
                                                      const HalcyMenuLines& lines);

  // The first target whose rectangle holds the point, left and top edges included, right and
  // bottom excluded; none off every target or for a coordinate that is not a number.
  std::optional<int> targetAt(QPointF point) const;
};

using HalcyMenuLayoutPtr = std::shared_ptr<const HalcyMenuLayout>;

}  // namespace halcy
