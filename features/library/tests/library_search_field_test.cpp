#include <gtest/gtest.h>

#include "core/l10n/app_localizations.h"
#include "features/library/screen/library_search_field_model.h"
#include "features/library/tests/library_server.h"

namespace lyrette {
namespace {

using testing::letter;

using Act = LibrarySearchKeyOutcome::Act;

TEST(LibrarySearchKeyTest, TheKeyTable) {
  struct Case {
    const char* name;
    LibrarySearchKeyInput in;
    LibrarySearchKeyOutcome out;
  };
  const QList<Case> cases{
      {"down without rows passes", {.key = Qt::Key_Down}, {.handled = false}},
      {"up without rows passes", {.key = Qt::Key_Up}, {.handled = false}},
      {"down lights the first", {.key = Qt::Key_Down, .rows = 3}, {.handled = true, .lit = 0}},
      {"down stays on the last",
       {.key = Qt::Key_Down, .rows = 3, .lit = 2},
       {.handled = true, .lit = 2}},
      {"up from the first clears",
       {.key = Qt::Key_Up, .rows = 3, .lit = 0},
       {.handled = true, .lit = std::nullopt}},
      {"up moves up", {.key = Qt::Key_Up, .rows = 3, .lit = 2}, {.handled = true, .lit = 1}},
      {"shift tab passes", {.key = Qt::Key_Tab, .shift = true, .rows = 2}, {.handled = false}},
      {"repeated enter is swallowed",
       {.key = Qt::Key_Return, .repeat = true, .rows = 2, .lit = 0},
       {.handled = true, .lit = 0}},
      {"enter takes the lit row",
       {.key = Qt::Key_Return, .rows = 2, .lit = 1},
       {.handled = true, .act = Act::take, .lit = 1, .target = 1}},
      {"numpad enter takes too",
       {.key = Qt::Key_Enter, .rows = 2, .lit = 0},
       {.handled = true, .act = Act::take, .lit = 0, .target = 0}},
      {"tab takes the first for typed text when none is lit",
       {.key = Qt::Key_Tab, .rows = 2, .textEmpty = false},
       {.handled = true, .act = Act::take, .target = 0}},
      {"tab takes the lit row of an empty field",
       {.key = Qt::Key_Tab, .rows = 2, .lit = 1},
       {.handled = true, .act = Act::take, .lit = 1, .target = 1}},
      {"tab on an empty field with nothing lit moves on",
       {.key = Qt::Key_Tab, .rows = 2},
       {.handled = false}},
      {"enter without a lit row lets go of the focus",
       {.key = Qt::Key_Return, .rows = 2},
       {.handled = true, .act = Act::unfocus}},
      {"tab without rows moves on", {.key = Qt::Key_Tab, .textEmpty = false}, {.handled = false}},
      {"backspace with text passes",
       {.key = Qt::Key_Backspace, .textEmpty = false, .chips = true},
       {.handled = false}},
      {"backspace without chips passes", {.key = Qt::Key_Backspace}, {.handled = false}},
      {"backspace arms the last chip",
       {.key = Qt::Key_Backspace, .chips = true},
       {.handled = true, .armed = true}},
      {"backspace again drops it",
       {.key = Qt::Key_Backspace, .chips = true, .armed = true},
       {.handled = true, .act = Act::dropLast, .armed = false}},
      {"escape clears the highlight first",
       {.key = Qt::Key_Escape, .rows = 2, .lit = 1, .armed = true},
       {.handled = true, .lit = std::nullopt, .armed = true}},
      {"escape disarms next",
       {.key = Qt::Key_Escape, .chips = true, .armed = true},
       {.handled = true, .armed = false}},
      {"escape empties the text next",
       {.key = Qt::Key_Escape, .textEmpty = false},
       {.handled = true, .act = Act::clearText}},
      {"escape lets go of the focus last",
       {.key = Qt::Key_Escape},
       {.handled = true, .act = Act::unfocus}},
      {"other keys pass", {.key = Qt::Key_A, .rows = 2}, {.handled = false}},
  };
  for (const Case& c : cases) EXPECT_EQ(librarySearchKey(c.in), c.out) << c.name;
}

TEST(LibrarySearchRowsTest, TheArchiveRowNeedsFocusTextAndTheLibraryView) {
  const auto& texts = AppLocalizations::lookup(QLocale(QStringLiteral("en")));
  LibraryState state;
  state.suggestions.artists = {"Nina Simone"};
  const auto archiveRows = [&](const QString& text, bool focused) {
    int count = 0;
    for (const LibrarySearchRow& row : librarySearchRows(state, text, focused, texts))
      if (!row.pick) ++count;
    return count;
  };
  EXPECT_EQ(archiveRows("nina", true), 1);
  EXPECT_EQ(archiveRows("   ", true), 0) << "blank text";
  EXPECT_EQ(archiveRows("nina", false), 0) << "no focus";
  EXPECT_TRUE(librarySearchRows(state, "nina", false, texts).isEmpty()) << "nothing without focus";
  const QList<LibrarySearchRow> rows = librarySearchRows(state, "nina", true, texts);
  ASSERT_FALSE(rows.isEmpty());
  EXPECT_FALSE(rows.last().pick.has_value()) << "the archive row comes last";
  state.view = LibraryView::archive;
  EXPECT_EQ(archiveRows("nina", true), 0) << "archive view";
}

TEST(LibrarySearchRowsTest, SuggestionsWaitForTypingAndStayOffANothingFoundResult) {
  LibraryState loaded;
  loaded.stateType = StateType::success;
  loaded.entries = {LibraryShare{.id = QStringLiteral("l1")}};
  LibraryState found = loaded;
  found.filters.q = QStringLiteral("nina");
  found.searchType = StateType::success;
  found.found = QSet<QString>{QStringLiteral("l1")};
  LibraryState nothing = found;
  nothing.found = QSet<QString>{};
  LibraryState searching = found;
  searching.found.reset();
  searching.searchType = StateType::loading;
  struct Case {
    const char* name;
    const LibraryState& state;
    bool focused;
    bool typed;
    bool offered;
  };
  const Case cases[] = {
      {"typed into the focused field", loaded, true, true, true},
      {"focused only", loaded, true, false, false},
      {"typed, then the focus left", loaded, false, true, false},
      {"over a result", found, true, true, true},
      {"while the search runs", searching, true, true, true},
      {"over nothing found", nothing, true, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(librarySuggestionsOffered(c.state, c.focused, c.typed), c.offered) << c.name;
}

TEST(LibrarySearchRowsTest, DroppingAChipDropsEveryChipOfTheSameIdentity) {
  const QList<LibrarySearchPick> picks{LibrarySearchPick::ofArtist("Nina"),
                                       LibrarySearchPick::ofStatus(LibraryListenFilter::fresh),
                                       LibrarySearchPick::ofArtist("NINA")};
  const QList<LibrarySearchPick> kept = libraryPicksWithout(picks, picks[2]);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept[0].kind, LibrarySearchPickKind::status);
}

}  // namespace
}  // namespace lyrette
