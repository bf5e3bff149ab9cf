#include "features/shell/layout/tab_news.h"
#include "features/shell/layout/shell_layout.h"
#include "features/shell/layout/shell_tab.h"

#include "core/l10n/app_localizations.h"

#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

const AppLocalizations& english() {
  return AppLocalizations::lookup(QLocale(QStringLiteral("en")));
}

TEST(TabNewsTest, Table) {
  struct Case {
    ShellTab tab;
    TabNewsSources sources;
    TabNews news;
    TabMark mark;
    std::optional<QString> accessible;
  };
  const Case cases[] = {
      {ShellTab::mail, {0, 5, false}, {5, true}, TabMark::badge, "5 unread letters"},
      {ShellTab::mail, {0, 1, true}, {1, true}, TabMark::badge, "1 unread letter"},
      {ShellTab::mail, {0, 0, true}, {0, true}, TabMark::dot, "something new"},
      {ShellTab::mail, {7, 0, false}, {0, false}, TabMark::none, std::nullopt},
      {ShellTab::library, {3, 9, true}, {0, true}, TabMark::dot, "something new"},
      {ShellTab::library, {0, 9, true}, {0, false}, TabMark::none, std::nullopt},
      {ShellTab::profile, {3, 9, true}, {0, false}, TabMark::none, std::nullopt},
  };
  int index = 0;
  for (const Case& c : cases) {
    const TabNews news = tabNewsOf(c.tab, c.sources);
    EXPECT_EQ(news, c.news) << index;
    EXPECT_EQ(tabMarkOf(news), c.mark) << index;
    EXPECT_EQ(tabAccessibleValueOf(news, english()), c.accessible) << index;
    ++index;
  }
}

TEST(ShellTabTest, TextsLabelsAndGlyphs) {
  EXPECT_EQ(shellTabText(ShellTab::mail), "ShellTab.mail");
  EXPECT_EQ(shellTabLabelOf(ShellTab::library, english()), "Library");
  EXPECT_EQ(shellTabLabelOf(ShellTab::mail, english()), "Mail");
  EXPECT_EQ(shellTabLabelOf(ShellTab::profile, english()), "Profile");
  EXPECT_EQ(shellTabGlyphOf(ShellTab::library), 0xE758);
  EXPECT_EQ(shellTabGlyphOf(ShellTab::mail), 0xEC1E);
  EXPECT_EQ(shellTabGlyphOf(ShellTab::profile), 0xE4C2);
}

}  // namespace

namespace {

TEST(ShellLayoutTest, WideWindowsAndPaddings) {
  EXPECT_FALSE(ShellLayout::isWide(599.9));
  EXPECT_TRUE(ShellLayout::isWide(600));

  struct Case {
    bool wide;
    double bottom;
    double expected;
  };
  // The bar's inset is the larger of bottom - 12 and 12.
  const Case cases[] = {{true, 30, 30}, {false, 0, 82}, {false, 20, 82}, {false, 40, 98}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ShellLayout::spacesBottomPadding(c.wide, c.bottom), c.expected)
        << c.wide << " " << c.bottom;
  }
  EXPECT_EQ(ShellLayout::floatingBarInsets(QMarginsF(4, 10, 6, 40)), QMarginsF(20, 0, 22, 28));
}

}  // namespace
