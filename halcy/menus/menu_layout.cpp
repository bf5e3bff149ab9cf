/*
 * Turns a tree of menu entries into a card of placed rectangles and hit targets. Building runs in
 * two passes: the entry tree is first flattened into groups of one kind each, then the groups are
 * stacked from top to bottom with a running y that each step takes and returns. Both passes
 * collect their result in members, so each object serves a single run. The finished layout links
 * every target to its placed element by index, and hit testing later reads only the targets.
 */
#include "halcy/menus/menu_layout.h"

#include <algorithm>
#include <cmath>

namespace halcy {

const HalcyMenuMetrics& HalcyMenuMetrics::standard() {
  static const HalcyMenuMetrics metrics;
  return metrics;
}

namespace {

// Decides how a group's items are arranged: full-width rows, a grid of small or medium cells, or
// one palette strip.
enum class Kind { rows, small, medium, palette };

struct Group {
  Kind kind = Kind::rows;
  int lineLimit = 1;
  std::optional<QString> title;
  std::vector<HalcyMenuEntryPtr> items;
};

// A palette section stays a palette whatever element size it asks for; large and automatic sizes
// both become rows.
Kind kindOf(const HalcyMenuSection& section) {
  if (section.palette) return Kind::palette;
  switch (section.elementSize) {
    case HalcyMenuElementSize::small:
      return Kind::small;
    case HalcyMenuElementSize::medium:
      return Kind::medium;
    case HalcyMenuElementSize::large:
    case HalcyMenuElementSize::automatic:
      return Kind::rows;
  }
  return Kind::rows;
}

// Flattens nested sections into a list of groups in reading order. At most one group is open at a
// time, and only groups with items reach the list, which the placement relies on.
class Grouping {
 public:
  std::vector<Group> run(const HalcyMenuEntries& entries) {
    step(entries, Kind::rows, 1);
    close();
    return std::move(_groups);
  }

 private:
  void step(const HalcyMenuEntries& entries, Kind kind, int lineLimit) {
    for (const HalcyMenuEntryPtr& entry : entries) {
      // Null entries are skipped, so later code can dereference every entry of a group.
      if (!entry) continue;
      if (entry->asItem()) {
        // Loose items open an untitled group of the surrounding kind. With items A, section S,
        // item B at the top level, the result is three groups: A, the items of S, and B.
        if (!_isOpen) openGroup(kind, lineLimit, std::nullopt);
        _open.items.push_back(entry);
      } else if (const HalcyMenuSection* section = entry->asSection()) {
        close();
        const Kind sectionKind = kindOf(*section);
        openGroup(sectionKind, 1, section->title);
        step(section->children, sectionKind, 1);
        // A nested section ends its parent's group; the parent's later items start a new one.
        close();
      }
    }
  }

  void openGroup(Kind kind, int lineLimit, std::optional<QString> title) {
    _open = Group{kind, lineLimit, std::move(title), {}};
    _isOpen = true;
  }

  // A group without items leaves nothing behind, not even its header.
  void close() {
    if (_isOpen && !_open.items.empty()) _groups.push_back(std::move(_open));
    // The moved-from group is reset here, so no title or item leaks into the next one.
    _open = Group{};
    _isOpen = false;
  }

  std::vector<Group> _groups;
  Group _open;
  bool _isOpen = false;
};

// Stacks the groups into one layout. It keeps a reference to the line counter and hands out its
// own layout object, so it must not outlive the counter and runs once.
class Placement {
 public:
  Placement(bool rtl, const HalcyMenuLines& lines)
      : _m(HalcyMenuMetrics::standard()), _rtl(rtl), _lines(lines) {}

  HalcyMenuLayoutPtr run(const std::vector<Group>& groups) {
    // One item with a state other than off, in any rows group, moves the text of all rows and
    // headers to the check columns. This is settled before anything is placed because headers and
    // rows both depend on it; states in grids and palettes don't count.
    _check = std::any_of(groups.begin(), groups.end(), [](const Group& group) {
      return group.kind == Kind::rows &&
             std::any_of(group.items.begin(), group.items.end(), [](const auto& entry) {
               return entry->asItem()->state != HalcyMenuState::off;
             });
    });
    double y = 0;
    std::optional<Kind> previous;
    for (const Group& group : groups) {
      y = spaceBefore(group, previous, y);
      if (group.title) y = header(group, y);
      switch (group.kind) {
        case Kind::rows:
          y = rows(group, y);
          break;
        case Kind::small:
        case Kind::medium:
          y = grid(group, y);
          break;
        case Kind::palette:
          y = palette(group, y);
          break;
      }
      previous = group.kind;
    }
    // Two plain untitled rows give 10 + 42 + 42 + 10 = 104; a menu without groups is just the
    // bottom space, 10.
    _layout->height = y + _m.bottomSpace;
    _layout->width = _m.width;
    return _layout;
  }

 private:
  double spaceBefore(const Group& group, std::optional<Kind> previous, double y) {
    // The top space is added only when the first group has no title; a titled one puts its header
    // at the very top.
    if (!previous) return group.title ? y : y + _m.topSpace;
    const double gap = *previous == Kind::rows      ? _m.rowsGap
                       : *previous == Kind::palette ? 0
                                                    : _m.cellsGap;
    if (*previous != Kind::palette) {
      HalcyMenuPlaced separator;
      separator.kind = HalcyMenuPlacedKind::separator;
      // The one-unit line is centred in the gap: after rows ending at y = 94 the gap is 21, the
      // line runs from 104 to 105 and the next group starts at 115. After a palette there is
      // neither gap nor line.
      const double middle = y + gap / 2;
      separator.rect = QRectF(QPointF(_m.separatorInset, middle - 0.5),
                              QPointF(_m.width - _m.separatorInset, middle + 0.5));
      _layout->placed.push_back(std::move(separator));
    }
    return y + gap;
  }

  double header(const Group& group, double y) {
    HalcyMenuPlaced header;
    header.kind = HalcyMenuPlacedKind::header;
    header.rect = QRectF(0, y, _m.width, _m.headerHeight);
    header.text = group.title;
    header.textStart = _check ? _m.checkHeaderStart : _m.headerStart;
    header.textEnd = _m.textEnd;
    _layout->placed.push_back(std::move(header));
    // The header's rectangle overlaps what follows.
    return y + (group.kind == Kind::rows ? _m.rowsHeaderAdvance : _m.cellsHeaderAdvance);
  }

  double rows(const Group& group, double y) {
    // One visible icon indents every row of its group, so titles stay aligned; other groups decide
    // for themselves.
    const bool icons = std::any_of(group.items.begin(), group.items.end(), [](const auto& entry) {
      const HalcyMenuItem* item = entry->asItem();
      return item->iconVisibility == HalcyMenuIconVisibility::automatic && item->hasIcon();
    });
    std::optional<double> iconCentre;
    if (icons) iconCentre = _check ? _m.checkIconCentre : _m.iconCentre;
    const double textStart = _check ? (icons ? _m.checkIconTextStart : _m.checkTextStart)
                                    : (icons ? _m.iconTextStart : _m.textStart);
    const double titleWidth = _m.textEnd - textStart;
    for (const HalcyMenuEntryPtr& entry : group.items) {
      const HalcyMenuItem& item = *entry->asItem();
      int lineCount = 1;
      if (group.lineLimit > 1 && _lines) {
        lineCount = std::clamp(_lines(item.title, titleWidth, group.lineLimit), 1, group.lineLimit);
      }
      const double height =
          (item.subtitle ? _m.subtitleRowHeight : _m.rowHeight) + (lineCount - 1) * _m.lineHeight;
      HalcyMenuPlaced row;
      row.kind = HalcyMenuPlacedKind::row;
      row.rect = QRectF(0, y, _m.width, height);
      row.entry = entry;
      // Every row gets the mark column once the menu has one, whether or not its own item is
      // checked.
      if (_check) row.markCentre = _m.checkCentre;
      row.iconCentre = iconCentre;
      row.textStart = textStart;
      row.textEnd = _m.textEnd;
      row.maxLines = group.lineLimit;
      place(std::move(row));
      y += height;
    }
    return y;
  }

  double grid(const Group& group, double y) {
    const bool small = group.kind == Kind::small;
    const int columns = small ? _m.smallColumns : _m.mediumColumns;
    const double cellHeight = small ? _m.smallCellHeight : _m.mediumCellHeight;
    // Small cells are (250 - 16) / 4 = 58.5 wide and medium ones 234 / 3 = 78.
    const double cellWidth = (_m.width - 2 * _m.gridInset) / columns;
    double rowTop = y;
    for (std::size_t j = 0; j < group.items.size(); ++j) {
      const int column = static_cast<int>(j % columns);
      // The top moves down only when a new line starts, so the fifth small cell (j = 4) opens the
      // second line, and the end of the grid is the last top plus one cell height, even for a
      // partly filled line.
      if (column == 0 && j > 0) rowTop += cellHeight;
      HalcyMenuPlaced cell;
      cell.kind = small ? HalcyMenuPlacedKind::small : HalcyMenuPlacedKind::medium;
      cell.rect = QRectF(_m.gridInset + column * cellWidth, rowTop, cellWidth, cellHeight);
      cell.entry = group.items[j];
      place(std::move(cell));
    }
    return group.items.empty() ? y : rowTop + cellHeight;
  }

  double palette(const Group& group, double y) {
    const double n = std::max<double>(static_cast<double>(group.items.size()), 1);
    // Cells share five units of width but are capped, and the strip is centred. Five items get
    // 42.67 each; three would get 71.1, are cut to 62.67 and start at x = (250 - 188.01) / 2,
    // about 31.
    const double cellWidth = std::min(5 * _m.paletteUnit / n, _m.paletteCellMax);
    double x = (_m.width - n * cellWidth) / 2;
    for (const HalcyMenuEntryPtr& entry : group.items) {
      HalcyMenuPlaced cell;
      cell.kind = HalcyMenuPlacedKind::palette;
      cell.rect = QRectF(x, y, cellWidth, _m.paletteHeight);
      cell.entry = entry;
      place(std::move(cell));
      x += cellWidth;
    }
    return y + _m.paletteHeight;
  }

  // Adds a row or cell, and its target first when its item is enabled.
  void place(HalcyMenuPlaced element) {
    // Mirroring comes before the target copies the rectangle, so drawing and hit testing agree.
    if (_rtl) element.rect = mirrored(element.rect);
    // The element must carry an item; rows, grid and palette pass only entries that the grouping
    // accepted as items.
    const HalcyMenuItem& item = *element.item();
    if (item.enabled) {
      HalcyMenuTarget target;
      target.rect = element.rect;
      target.kind = HalcyMenuTargetKind::action;
      target.keepsOpen = item.keepsOpen;
      target.entry = element.entry;
      // This is the index the element will take when it is pushed below, so nothing may be added
      // to the placed list in between. A disabled item gets no target and keeps a target index of
      // -1.
      target.placedIndex = static_cast<int>(_layout->placed.size());
      _layout->targets.push_back(std::move(target));
      element.targetIndex = static_cast<int>(_layout->targets.size()) - 1;
    }
    _layout->placed.push_back(std::move(element));
  }

  // Swaps the edges around the card's width: a first small cell from 8 to 66.5 lands at 183.5 to
  // 242.
  QRectF mirrored(const QRectF& rect) const {
    return QRectF(QPointF(_m.width - rect.right(), rect.top()),
                  QPointF(_m.width - rect.left(), rect.bottom()));
  }

  const HalcyMenuMetrics& _m;
  const bool _rtl;
  const HalcyMenuLines& _lines;
  bool _check = false;
  std::shared_ptr<HalcyMenuLayout> _layout = std::make_shared<HalcyMenuLayout>();
};

}  // namespace

HalcyMenuLayoutPtr HalcyMenuLayout::build(const HalcyMenuEntries& entries, bool reversed, bool rtl,
                                          const HalcyMenuLines& lines) {
  std::vector<Group> groups = Grouping().run(entries);
  if (reversed) {
    // Groups change places as wholes and each header still comes before its own items. Only rows
    // are also reversed inside; grids and palettes keep their item order.
    std::reverse(groups.begin(), groups.end());
    for (Group& group : groups) {
      if (group.kind == Kind::rows) std::reverse(group.items.begin(), group.items.end());
    }
  }
  return Placement(rtl, lines).run(groups);
}

std::optional<int> HalcyMenuLayout::targetAt(QPointF point) const {
  if (std::isnan(point.x()) || std::isnan(point.y())) return std::nullopt;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const QRectF& rect = targets[i].rect;
    // With the right and bottom edges excluded, neighbours never both match: for rows at 10 to 52
    // and 52 to 94, y = 52 belongs to the second.
    if (point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() &&
        point.y() < rect.bottom()) {
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

}  // namespace halcy
