// The menu layout: grouping, reversal, the check and icon columns, targets of enabled items
// only, right-to-left cells, and the half-open hit test.

#include "halcy/menus/menu_layout.h"
#include "halcy/menus/menu_content.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace halcy;

namespace {

// Cases fill this by position: title, state, icon, enabled, subtitle. Trailing members that are
// left out keep their defaults.
struct ItemSpec {
  const char* title;
  HalcyMenuState state = HalcyMenuState::off;
  const char* icon = "";
  bool enabled = true;
  bool subtitle = false;
};

// The subtitle's wording does not matter, only that there is one, because it makes the row taller.
// describe() does not print it.
HalcyMenuEntryPtr item(ItemSpec spec) {
  return std::make_shared<HalcyMenuItem>(
      QString::fromLatin1(spec.title),
      spec.subtitle ? std::optional<QString>(QStringLiteral("sub")) : std::nullopt,
      QString::fromLatin1(spec.icon), HalcyMenuIconVisibility::automatic, spec.enabled, false,
      false, spec.state);
}

// ItemSpec is an aggregate, so a bare string does not convert to it; this overload lets the tables
// write plain titles.
HalcyMenuEntryPtr item(const char* title) {
  return item(ItemSpec{title});
}

// Mind the order of arguments: the title comes first here but second in HalcyMenuSection, and size
// and palette are swapped as well.
HalcyMenuEntryPtr section(std::optional<QString> title, HalcyMenuEntries children,
                          HalcyMenuElementSize size = HalcyMenuElementSize::large,
                          bool palette = false) {
  return std::make_shared<HalcyMenuSection>(std::move(children), std::move(title), palette, size);
}

// Six significant digits are enough for values such as 156.335 and hide the noise of adding
// fractions, so positions can be compared as text.
QString number(double value) {
  return QString::number(value, 'g', 6);
}

// One line per placed element: kind, rectangle, label, columns, target.
std::vector<std::string> describe(const HalcyMenuLayout& layout) {
  std::vector<std::string> lines;
  for (const HalcyMenuPlaced& placed : layout.placed) {
    // Taking the part after the first dot turns "HalcyMenuPlacedKind.row" into "row".
    QString line = halcyMenuText(placed.kind).section(QLatin1Char('.'), 1) +
                   QStringLiteral(" %1,%2-%3,%4")
                       .arg(number(placed.rect.left()), number(placed.rect.top()),
                            number(placed.rect.right()), number(placed.rect.bottom()));
    if (placed.text) line += QStringLiteral(" '%1'").arg(*placed.text);
    if (const HalcyMenuItem* item = placed.item()) line += QStringLiteral(" ") + item->title;
    // The text start is printed for rows and headers alone, so these tables say nothing about
    // where a grid or palette cell puts its title.
    if (placed.kind == HalcyMenuPlacedKind::row || placed.kind == HalcyMenuPlacedKind::header) {
      line += QStringLiteral(" text %1").arg(number(placed.textStart));
    }
    if (placed.markCentre) line += QStringLiteral(" mark %1").arg(number(*placed.markCentre));
    if (placed.iconCentre) line += QStringLiteral(" icon %1").arg(number(*placed.iconCentre));
    // A negative index marks an element that cannot be chosen, such as a header, a separator or a
    // disabled item.
    if (placed.targetIndex >= 0) line += QStringLiteral(" t%1").arg(placed.targetIndex);
    lines.push_back(line.toStdString());
  }
  return lines;
}

HalcyMenuLayoutPtr build(const HalcyMenuEntries& entries, bool reversed = false, bool rtl = false) {
  return HalcyMenuLayout::build(entries, reversed, rtl, {});
}

struct LayoutCase {
  const char* name;
  HalcyMenuEntries entries;
  bool reversed;
  bool rtl;
  double height;
  std::vector<std::string> placed;
};

}  // namespace

TEST(HalcyMenuLayout, CasesFromTheEntries) {
  // A plain row is 42 high with 10 of space at either end: 10 + 42 + 10 = 62. Between groups come
  // 10, a separator of 1 and 10 again, so rows ending at 94 put the next header at 115. A header
  // is 40.33 high, but the row after it starts 2 higher than the header's end, at 153.33. A layout
  // that begins with a header has no space at the top.
  const std::vector<LayoutCase> cases = {
      {"no entries: only the bottom space", {}, false, false, 10, {}},
      {"one item", {item("Pin")}, false, false, 62, {"row 0,10-250,52 Pin text 28 t0"}},
      {"items, then a titled section",
       {item("A"), item("B"), section(QStringLiteral("More"), {item("C"), item("D")})},
       false,
       false,
       247.33,
       {"row 0,10-250,52 A text 28 t0", "row 0,52-250,94 B text 28 t1", "separator 24,104-226,105",
        "header 0,115-250,155.33 'More' text 28", "row 0,153.33-250,195.33 C text 28 t2",
        "row 0,195.33-250,237.33 D text 28 t3"}},
      {"a titled section without items shows nothing, not even a separator",
       {item("A"), section(QStringLiteral("Empty"), {})},
       false,
       false,
       62,
       {"row 0,10-250,52 A text 28 t0"}},
      {"reversed: the second section first, its rows reversed, headers above",
       {section(QStringLiteral("One"), {item("a"), item("b")}),
        section(QStringLiteral("Two"), {item("c"), item("d")})},
       true,
       false,
       275.66,
       {"header 0,0-250,40.33 'Two' text 28", "row 0,38.33-250,80.33 d text 28 t0",
        "row 0,80.33-250,122.33 c text 28 t1", "separator 24,132.33-226,133.33",
        "header 0,143.33-250,183.66 'One' text 28", "row 0,181.66-250,223.66 b text 28 t2",
        "row 0,223.66-250,265.66 a text 28 t3"}},
      {"a check state anywhere shifts every group and every header",
       {item(ItemSpec{"plain", HalcyMenuState::off, "pin"}),
        section(QStringLiteral("Sort"), {item(ItemSpec{"by date", HalcyMenuState::on})})},
       false,
       false,
       163.33,
       {"row 0,10-250,52 plain text 79 mark 27.7 icon 55 t0", "separator 24,62-226,63",
        "header 0,73-250,113.33 'Sort' text 43",
        "row 0,111.33-250,153.33 by date text 52 mark 27.7 t1"}},
      {"icons without checks; a subtitle makes a row taller",
       {item(ItemSpec{"Send", HalcyMenuState::off, "send", true, true}), item("Copy")},
       false,
       false,
       122,
       {"row 0,10-250,70 Send text 64 icon 40 t0", "row 0,70-250,112 Copy text 64 icon 40 t1"}},
      {"a disabled item is placed without a target",
       {item(ItemSpec{"off", HalcyMenuState::off, "", false}), item("on")},
       false,
       false,
       104,
       {"row 0,10-250,52 off text 28", "row 0,52-250,94 on text 28 t0"}},
      {"a nested section ends its parent's group; later items start a header-less one",
       {section(QStringLiteral("Outer"),
                {item("a"), section(QStringLiteral("Inner"), {item("b")}), item("c")})},
       false,
       false,
       254.66,
       {"header 0,0-250,40.33 'Outer' text 28", "row 0,38.33-250,80.33 a text 28 t0",
        "separator 24,90.33-226,91.33", "header 0,101.33-250,141.66 'Inner' text 28",
        "row 0,139.66-250,181.66 b text 28 t1", "separator 24,191.66-226,192.66",
        "row 0,202.66-250,244.66 c text 28 t2"}},
  };
  // Columns follow two rules in these cases. An icon moves text from 28 to 64 within its own group
  // only. A check mark anywhere moves things in all groups: headers go from 28 to 43, and an icon
  // row's text from 64 to 79.
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HalcyMenuLayoutPtr layout = build(c.entries, c.reversed, c.rtl);
    EXPECT_NEAR(layout->height, c.height, 1e-9);
    EXPECT_EQ(layout->width, 250);
    EXPECT_EQ(describe(*layout), c.placed);
    // Targets and placed elements point at each other and each keep the rectangle, so both links
    // and both copies have to agree. Hit testing and drawing would otherwise differ.
    for (std::size_t k = 0; k < layout->targets.size(); ++k) {
      const HalcyMenuTarget& target = layout->targets[k];
      // Stops the test before a negative index is used to read from the placed elements.
      ASSERT_GE(target.placedIndex, 0);
      EXPECT_EQ(layout->placed[target.placedIndex].targetIndex, static_cast<int>(k));
      EXPECT_EQ(layout->placed[target.placedIndex].rect, target.rect);
      EXPECT_EQ(target.kind, HalcyMenuTargetKind::action);
    }
  }
}

TEST(HalcyMenuLayout, GridAndPaletteCellsMirrorInRightToLeft) {
  const HalcyMenuEntries entries = {
      item("row"),
      section(std::nullopt, {item("1"), item("2"), item("3"), item("4"), item("5")},
              HalcyMenuElementSize::small),
      section(std::nullopt, {item("x"), item("y"), item("z")}, HalcyMenuElementSize::large, true),
      section(std::nullopt, {item("after")}, HalcyMenuElementSize::medium),
  };
  const auto ltr = build(entries);
  const auto rtl = build(entries, false, true);
  // Small cells share the 234 between margins of 8 in four columns, 58.5 each, so the fifth wraps
  // to a second line. The three palette cells are 62.67 wide and centred: (250 - 188.01) / 2 =
  // 30.995. The medium cell takes a third of 234, which is 78, even when it is alone.
  const std::vector<std::string> expectedLtr = {
      "row 0,10-250,52 row text 28 t0",
      "separator 24,62-226,63",
      "small 8,73-66.5,124.67 1 t1",
      "small 66.5,73-125,124.67 2 t2",
      "small 125,73-183.5,124.67 3 t3",
      "small 183.5,73-242,124.67 4 t4",
      "small 8,124.67-66.5,176.34 5 t5",
      // After a grid: a 1 px gap with its separator.
      "separator 24,176.34-226,177.34",
      "palette 30.995,177.34-93.665,231.34 x t6",
      "palette 93.665,177.34-156.335,231.34 y t7",
      "palette 156.335,177.34-219.005,231.34 z t8",
      // After a palette: no gap and no separator.
      "medium 8,231.34-86,308.34 after t9",
  };
  EXPECT_EQ(describe(*ltr), expectedLtr);
  EXPECT_NEAR(ltr->height, 318.34, 1e-9);
  // The loop below indexes both lists together, so unequal lengths must end the test here.
  ASSERT_EQ(rtl->placed.size(), ltr->placed.size());
  for (std::size_t i = 0; i < ltr->placed.size(); ++i) {
    const QRectF a = ltr->placed[i].rect;
    const QRectF b = rtl->placed[i].rect;
    SCOPED_TRACE(describe(*ltr)[i]);
    // Full-width rows are unchanged; cells mirror about x = 125.
    EXPECT_NEAR(b.left(), 250 - a.right(), 1e-9);
    EXPECT_NEAR(b.right(), 250 - a.left(), 1e-9);
    EXPECT_EQ(b.top(), a.top());
    EXPECT_EQ(b.bottom(), a.bottom());
  }
  // A target keeps its own copy of the rectangle, which has to be the mirrored one; a copy taken
  // before mirroring would send a tap to the cell on the opposite side.
  for (std::size_t k = 0; k < rtl->targets.size(); ++k) {
    EXPECT_EQ(rtl->targets[k].rect, rtl->placed[rtl->targets[k].placedIndex].rect);
  }
}

TEST(HalcyMenuLayout, TargetAtIsHalfOpen) {
  const auto layout = build({item("A"), item("B")});
  // Each comparison with NaN is false, so a hit test written as "not outside" would accept such a
  // point. It has to miss every row.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::pair<QPointF, std::optional<int>>> cases = {
      {{0, 10}, 0},       // top left corner is inside
      {{125, 51.99}, 0},  //
      {{125, 52}, 1},     // a bottom edge belongs to the next row
      {{125, 94}, std::nullopt},
      {{250, 30}, std::nullopt},  // right edge excluded
      {{125, 9.99}, std::nullopt},
      {{nan, 30}, std::nullopt},
      {{125, nan}, std::nullopt},
  };
  for (const auto& [point, expected] : cases) {
    EXPECT_EQ(layout->targetAt(point), expected) << point.x() << "," << point.y();
  }
}

TEST(HalcyMenuLayout, ReturnsNewObjectsEveryCall) {
  const HalcyMenuEntries entries = {item("A")};
  // Both results are alive while their pointers are compared, so different addresses really mean
  // two objects. Equal entries give no right to compare layouts by pointer.
  EXPECT_NE(build(entries), build(entries));
}

TEST(HalcyMenuContent, RootActivateAndSessions) {
  std::vector<bool> changes;
  // The callback records change notices; the list must still be empty at the end.
  HalcyMenuContent content([&](bool animate) { changes.push_back(animate); });
  EXPECT_NEAR(content.root(false)->height, 10, 1e-9);
  int chosen = 0;
  auto pick = std::make_shared<HalcyMenuItem>(QStringLiteral("Pick"), std::nullopt, QString(),
                                              HalcyMenuIconVisibility::automatic, true, false,
                                              false, HalcyMenuState::off, [&] { ++chosen; });
  content.setEntries(std::make_shared<const HalcyMenuEntries>(HalcyMenuEntries{item("A"), pick}),
                     HalcyMenuOrder::automatic);
  const auto reversed = content.root(true);
  // Reversal puts the item with the callback first although it was added last, so target 0 is
  // "Pick" and target 1 is "A". activate() must follow the target to the right item.
  ASSERT_EQ(reversed->targets.size(), 2u);
  content.activate(reversed->targets[0]);
  content.activate(reversed->targets[1]);  // an item without a callback does nothing
  EXPECT_EQ(chosen, 1);
  content.beginSession();
  content.beginSession();
  EXPECT_EQ(content.session(), 2);
  EXPECT_EQ(content.submenu(QStringLiteral("any")), nullptr);
  EXPECT_TRUE(changes.empty());  // storing entries leaves the decision to the controller
}

TEST(HalcyMenuContent, LinesCountsWrappedTitleLinesUpToTheLimit) {
  HalcyMenuContent content([](bool) {});
  EXPECT_EQ(content.lines(QStringLiteral("Pin"), 194, 3), 1);
  const QString longTitle = QStringLiteral("A title long enough to need several lines here");
  // The limit cuts the count to 2 here, and the next check shows that the same text needs more
  // when allowed. That one asks only for more than 2, because the exact number depends on the
  // font.
  EXPECT_EQ(content.lines(longTitle, 60, 2), 2);
  EXPECT_GT(content.lines(longTitle, 60, 10), 2);
  // Empty text still takes up one line, so a row without a title does not collapse.
  EXPECT_EQ(content.lines(QString(), 60, 3), 1);
}
