#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/l10n/app_localizations.h"
#include "features/library/screen/library_card_actions.h"
#include "features/library/screen/library_rows_model.h"
#include "features/library/screen/library_screen_choices.h"
#include "features/library/tests/library_server.h"

namespace lyrette {
namespace {

using testing::letter;

const AppLocalizations& english() {
  return AppLocalizations::lookup(QLocale(QStringLiteral("en")));
}

LibraryState stateWith(QList<LibraryShare> entries, StateType type = StateType::success) {
  LibraryState state;
  state.entries = std::move(entries);
  state.stateType = type;
  state.archiveType = StateType::success;
  return state;
}

LibrarySearchFilters searchingFor(const QString& text) {
  LibrarySearchFilters filters;
  filters.q = text;
  return filters;
}

TEST(LibraryBodyChoiceTest, ChoosesTheBodyInOrder) {
  struct Case {
    const char* name;
    LibraryState state;
    LibraryBlock expected;
  };
  LibraryState failedBare = stateWith({}, StateType::failure);
  LibraryState failedHolding = stateWith({letter("a", 1)}, StateType::failure);
  LibraryState failedHoldingOnlyArchive = stateWith({letter("a", 1, true)}, StateType::failure);
  LibraryState loadingBare = stateWith({}, StateType::loading);
  LibraryState quiet = stateWith({});
  LibraryState searchRunning = stateWith({letter("a", 1)});
  searchRunning.filters = searchingFor("x");
  searchRunning.searchType = StateType::loading;
  LibraryState searchFailed = searchRunning;
  searchFailed.searchType = StateType::failure;
  LibraryState searchFoundNothing = searchRunning;
  searchFoundNothing.found = QSet<QString>{};
  searchFoundNothing.searchType = StateType::success;
  LibraryState archiveIdle = stateWith({letter("a", 1)});
  archiveIdle.view = LibraryView::archive;
  archiveIdle.archiveType = StateType::idle;
  LibraryState archiveLoading = archiveIdle;
  archiveLoading.archiveType = StateType::loading;
  LibraryState archiveFailed = archiveIdle;
  archiveFailed.archiveType = StateType::failure;
  LibraryState archiveEmpty = archiveIdle;
  archiveEmpty.archiveType = StateType::success;
  LibraryState archiveSearchEmpty = archiveEmpty;
  archiveSearchEmpty.filters = searchingFor("x");
  archiveSearchEmpty.found = QSet<QString>{};
  LibraryState archiveShown = stateWith({letter("a", 1, true)}, StateType::failure);
  archiveShown.view = LibraryView::archive;
  // A failed library load does not hide the archive.
  const QList<Case> cases{
      {"failed with no library letter", failedBare, LibraryBlock::failurePane},
      {"failed while letters are held", failedHolding, LibraryBlock::rows},
      {"failed holding only archived letters", failedHoldingOnlyArchive, LibraryBlock::failurePane},
      {"first load", loadingBare, LibraryBlock::loading},
      {"nothing received yet", quiet, LibraryBlock::libraryEmpty},
      {"search without a result yet", searchRunning, LibraryBlock::loading},
      {"search read failed", searchFailed, LibraryBlock::searchError},
      {"search found nothing", searchFoundNothing, LibraryBlock::searchEmpty},
      {"archive not read yet", archiveIdle, LibraryBlock::loading},
      {"archive loading", archiveLoading, LibraryBlock::loading},
      {"archive failed", archiveFailed, LibraryBlock::archiveError},
      {"archive empty", archiveEmpty, LibraryBlock::archiveEmpty},
      {"archive search found nothing", archiveSearchEmpty, LibraryBlock::searchEmpty},
      {"archive shown while the library failed", archiveShown, LibraryBlock::rows},
  };
  for (const Case& c : cases) EXPECT_EQ(LibraryBodyChoice::of(c.state), c.expected) << c.name;
}

TEST(LibraryBodyChoiceTest, SearchEmptyTextNamesTheOperatorsInUseInOrder) {
  const auto& texts = english();
  LibrarySearchFilters none = searchingFor("blue");
  LibrarySearchFilters statusAndSender;
  statusAndSender.status = LibraryListenFilter::fresh;
  statusAndSender.from = {"u1"};
  LibrarySearchFilters all = statusAndSender;
  all.artist = {"Nina"};
  all.vibe = {Vibe::joy};
  EXPECT_EQ(librarySearchEmptyText(none, texts), "Try another track, artist or friend");
  EXPECT_EQ(librarySearchEmptyText(statusAndSender, texts), "Filters on: From, Status.");
  EXPECT_EQ(librarySearchEmptyText(all, texts), "Filters on: From, Artist, Vibe, Status.");
}

TEST(LibraryRowsTest, ArchiveGroupsByDayWithTheFutureUnderToday) {
  const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
  const auto at = [](const QString& id, qint64 seq, const QDateTime& when) {
    LibraryShare share = letter(id, seq, true);
    share.receivedAt = when;
    return share;
  };
  LibraryState state = stateWith({
      at("future", 9, now.addDays(2)),
      at("today", 8, now.addSecs(-3600)),
      at("yesterday", 7, now.addDays(-1)),
      at("week", 6, now.addDays(-6)),
      at("old", 5, now.addDays(-7)),
      at("older", 4, now.addDays(-40)),
  });
  state.view = LibraryView::archive;
  state.departing.insert("week", LibraryDeparture::vanished);

  QStringList shape;
  for (const LibraryRow& row : libraryRowsOf(state, now)) {
    if (row.header)
      shape << libraryBucketLabel(*row.header, english());
    else
      shape << row.letter->id + (row.first ? "*" : "") + (row.departing ? "~" : "");
  }
  EXPECT_EQ(shape, QStringList({"Today", "future*", "today", "Yesterday", "yesterday*", "This week",
                                "week*~", "Earlier", "old*", "older"}));
}

// The same rows in another language: each day header reads its new label, reported as a change of
// that row alone, and the letters' rows send nothing.
TEST(LibraryRowsModelTest, TheSameRowsRelabelTheirDayHeadersOnly) {
  const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
  QList<LibraryShare> entries;
  for (int i = 0; i < 6; ++i) {
    LibraryShare share = letter(QStringLiteral("a%1").arg(i), 10 - i, true);
    share.receivedAt = now.addDays(-3 * i);
    entries << share;
  }
  LibraryState state = stateWith(entries);
  state.view = LibraryView::archive;
  LibraryRowsModel model;
  model.setRows(state, now,
                [](RelativeDateBucket bucket) { return libraryBucketLabel(bucket, english()); });
  QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
  model.setRows(state, now,
                [](RelativeDateBucket bucket) { return QStringLiteral("#%1").arg(int(bucket)); });
  QStringList headers;
  QList<int> changed;
  for (int row = 0; row < model.count(); ++row) {
    const QString header = model.index(row).data(LibraryRowsModel::HeaderRole).toString();
    if (!header.isEmpty()) headers << header;
  }
  for (const QList<QVariant>& change : changes) {
    const int first = change.at(0).toModelIndex().row();
    EXPECT_EQ(change.at(1).toModelIndex().row(), first);
    changed << first;
  }
  std::sort(changed.begin(), changed.end());
  EXPECT_EQ(headers, QStringList({"#0", "#2", "#3"}));  // today, this week, earlier
  QList<int> headerRows;
  for (int row = 0; row < model.count(); ++row)
    if (model.rows().at(row).header) headerRows << row;
  EXPECT_EQ(changed, headerRows);
}

TEST(LibraryRowsTest, LibraryRowsFollowTheSortWithOnlyTheFirstMarked) {
  LibraryState state = stateWith({letter("a", 1), letter("b", 2), letter("c", 3, true)});
  state.sortDirection = LibrarySortDirection::asc;
  QStringList shape;
  for (const LibraryRow& row : libraryRowsOf(state, QDateTime::currentDateTime()))
    shape << row.letter->id + (row.first ? "*" : "");
  EXPECT_EQ(shape, QStringList({"a*", "b"}));
}

TEST(LibraryPillCountTest, CountsUnreadLettersBeyondTheTailOnly) {
  LibraryShare mine = letter("mine", 5);
  mine.from.id = "me";
  LibraryState state =
      stateWith({letter("a", 1), letter("b", 2), letter("c", 3), letter("d", 4), mine});
  // Newest first: mine(5), d(4), c(3), b(2), a(1); c is read.
  const ReadMarks marks(SeqRanges::of({3}), {});
  EXPECT_EQ(libraryUnseenBeyondTail(state, &marks, 3), 1) << "mine never counts, c is read";
  EXPECT_EQ(libraryUnseenBeyondTail(state, &marks, 10), 3);
  EXPECT_EQ(libraryUnseenBeyondTail(state, &marks, 0), 0);
  EXPECT_EQ(libraryUnseenBeyondTail(state, nullptr, 3), 0) << "marks not loaded";
  state.view = LibraryView::archive;
  EXPECT_EQ(libraryUnseenBeyondTail(state, &marks, 3), 0) << "archive view";
}

TEST(LibraryCardActionsTest, MenuEntriesFollowTheSenderAndTheItem) {
  const auto labels = [](const LibraryShare& letter) {
    QStringList out;
    for (const auto& entry : libraryTrackActions(letter, english())) out << entry.label;
    return out;
  };
  LibraryShare friendly = letter("a", 1);
  LibraryShare failed = letter("b", 2);
  Track broken = *failed.media.track();
  broken.status = MediaStatus::failed;
  failed.media = broken;
  LibraryShare gone = letter("c", 3);
  gone.from.deleted = true;
  LibraryShare self = letter("d", 4);
  self.from.id = "me";
  LibraryShare archived = letter("e", 5, true);
  struct Case {
    const char* name;
    LibraryShare letter;
    QStringList expected;
  };
  const QList<Case> cases{
      {"a friend's letter",
       friendly,
       {"Open in...", "Reply with a track", "Forward", "Archive", "Report"}},
      {"a failed link",
       failed,
       {"Open in...", "Try again", "Reply with a track", "Forward", "Archive", "Report"}},
      {"a deleted sender", gone, {"Open in...", "Forward", "Archive", "Report"}},
      {"a letter to oneself", self, {"Open in...", "Forward", "Archive"}},
      {"an archived letter",
       archived,
       {"Open in...", "Reply with a track", "Forward", "Unarchive", "Report"}},
  };
  for (const Case& c : cases) EXPECT_EQ(labels(c.letter), c.expected) << c.name;
}

TEST(LibraryCardActionsTest, ReplyGoesToAFriendsConversationElseALockedComposer) {
  const LibraryShare share = letter("a", 1);
  EXPECT_TRUE(libraryReplyRoute(share, true).conversation);
  const LibraryReplyRoute composer = libraryReplyRoute(share, false);
  EXPECT_FALSE(composer.conversation);
  EXPECT_EQ(composer.intent.recipientId, std::optional<QString>("u1"));
  EXPECT_TRUE(composer.intent.recipientsLocked);
  EXPECT_EQ(composer.intent.replyToShareId, std::optional<QString>("a"));
  EXPECT_EQ(composer.intent.replyToMediaName, std::optional<QString>("Song a"));
  EXPECT_FALSE(composer.intent.media.has_value());

  const ComposerIntent forward = libraryForwardIntent(share);
  EXPECT_EQ(forward.media, std::optional<Media>(share.media));
  EXPECT_TRUE(forward.mediaLocked);
  EXPECT_EQ(forward.originShareId, std::optional<QString>("a"));
  EXPECT_FALSE(forward.recipientId.has_value());
}

// A narrowed half read through the index is the half a pass over the entries gives: the same
// letters in the same order (ties kept in the entries' order, asc reversed, archived letters
// in their own half, a letter moving out still in the half it left), also after the entries
// became another list with the same identifiers at other places.
TEST(LibraryEntryIndexTest, ANarrowedHalfThroughTheIndexIsTheHalfOfAFullPass) {
  QList<LibraryShare> entries;
  for (int i = 0; i < 40; ++i) entries << letter(QStringLiteral("s%1").arg(i), i % 7, i % 5 == 0);
  // Two letters of one moment (same seq and time) keep the entries' order.
  entries[3].seq = entries[4].seq;
  entries[3].receivedAt = entries[4].receivedAt;
  LibraryState state = stateWith(entries);
  state.filters = searchingFor("x");
  state.found = QSet<QString>{"s3", "s4", "s5", "s10", "s12", "s21", "s33", "gone"};
  state.departing.insert("s12", LibraryDeparture::movedOut);
  state.entries[12].archived = true;

  LibraryEntryIndex index;
  // A few found, and nearly all.
  QSet<QString> most;
  for (int i = 1; i < 40; ++i) most.insert(QStringLiteral("s%1").arg(i));
  for (const QSet<QString>& found : {*state.found, most}) {
    state.found = found;
    for (const LibraryView view : {LibraryView::library, LibraryView::archive}) {
      for (const LibrarySortDirection sort :
           {LibrarySortDirection::desc, LibrarySortDirection::asc}) {
        SCOPED_TRACE(int(found.size()) * 10 + int(view) * 2 + int(sort));
        state.sortDirection = sort;
        const QList<const LibraryShare*> passed = state.shownLetters(view);
        EXPECT_FALSE(passed.isEmpty());
        EXPECT_EQ(state.shownLetters(view, &index), passed);
      }
    }
  }
  state.found = QSet<QString>{"s3", "s4", "s5", "s10", "s12", "s21", "s33", "gone"};
  state.sortDirection = LibrarySortDirection::desc;
  LibraryState moved = state;
  std::reverse(moved.entries.begin(), moved.entries.end());
  QStringList ids;
  for (const LibraryShare* shown : moved.shownLetters(LibraryView::library, &index))
    ids << shown->id;
  QStringList passedIds;
  for (const LibraryShare* shown : moved.shownLetters(LibraryView::library)) passedIds << shown->id;
  EXPECT_EQ(ids, passedIds);
  EXPECT_TRUE(ids.contains("s12"));

  // A cleared search's half, kept for the same entries, follows a change of departures and of
  // the entries.
  LibraryState cleared = moved;
  cleared.filters = {};
  cleared.found.reset();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    if (round == 1) cleared.departing.clear();  // s12 now shows in the archive only
    if (round == 2) cleared.entries = entries;
    for (const LibraryView view : {LibraryView::library, LibraryView::archive})
      EXPECT_EQ(cleared.shownLetters(view, &index), cleared.shownLetters(view));
  }
}

// A search hides rows and its clearing brings them back: a row that comes back is an arrival
// that reads the letter as it now is, and a hidden row reads as no letter.
TEST(LibraryRowsModelTest, RowsThatComeBackReadTheirLettersAsTheyNowAre) {
  LibraryRowsModel model;
  const auto label = [](RelativeDateBucket) { return QString(); };
  LibraryState all = stateWith({letter("a", 1), letter("b", 2), letter("c", 3)});
  model.setRows(all, QDateTime::currentDateTime(), label);
  LibraryState searched = all;
  searched.filters = searchingFor("a");
  searched.found = QSet<QString>{"a"};
  model.setRows(searched, QDateTime::currentDateTime(), label);
  EXPECT_EQ(model.keys(), QStringList({"a"}));
  EXPECT_EQ(model.letter("b"), nullptr);

  // The letters come again as a new list, b with another number.
  LibraryState cleared = stateWith({letter("a", 1), letter("b", 7), letter("c", 3)});
  QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy arrivals(&model, &QAbstractItemModel::rowsInserted);
  model.setRows(cleared, QDateTime::currentDateTime(), label);
  EXPECT_EQ(model.keys(), QStringList({"b", "c", "a"}));
  EXPECT_EQ(model.index(0).data(LibraryRowsModel::SeqRole).toLongLong(), 7);
  ASSERT_NE(model.letter("b"), nullptr);
  EXPECT_EQ(model.letter("b")->seq, 7);
  EXPECT_EQ(arrivals.count(), 1);
  // a stayed and is the same letter, now not first: only its hairline moved.
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].value<QModelIndex>().row(), 2);
}

// Search results one after another on one model, against a model made afresh for each: a view
// that follows the signals ends on the same rows, and a result that would take many runs of
// signals arrives as one reset while a small change still moves rows in runs.
TEST(LibraryRowsModelTest, ASequenceOfResultsReadsAsAFreshListAfterEachOne) {
  QList<LibraryShare> entries;
  for (int i = 0; i < 400; ++i)
    entries << letter(QStringLiteral("s%1").arg(i), 400 - i, i % 9 == 0);
  const LibraryState all = stateWith(entries);
  const auto found = [&](int step, int first, LibraryView view = LibraryView::library) {
    LibraryState result = all;
    result.view = view;
    result.filters = searchingFor("x");
    QSet<QString> ids;
    for (int i = first; i < 400; i += step) ids.insert(QStringLiteral("s%1").arg(i));
    result.found = ids;
    return result;
  };
  LibraryState archive = all;
  archive.view = LibraryView::archive;
  // A list long enough that a cleared search's rows are kept for the next clearing, then the
  // same letters as another list, one of them changed: kept rows of other letters never serve.
  QList<LibraryShare> longEntries;
  for (int i = 0; i < 1500; ++i)
    longEntries << letter(QStringLiteral("l%1").arg(i), 1500 - i, i % 11 == 0);
  const LibraryState longAll = stateWith(longEntries);
  LibraryState longFound = longAll;
  longFound.filters = searchingFor("x");
  longFound.found = QSet<QString>{"l3", "l700", "l1499", "gone"};
  LibraryState longAgain = longAll;
  longAgain.entries.detach();
  longAgain.entries[1].seq = 5000;
  LibraryState longAgainFound = longFound;
  longAgainFound.entries = longAgain.entries;
  // Whether the step arrives as a reset: 1, 0, or -1 for either.
  const struct {
    const char* what;
    LibraryState state;
    int reset;
  } steps[] = {
      {"all", all, 0},
      {"every fifth", found(5, 0), 1},            // eighty runs leave
      {"every tenth of those", found(10, 0), 0},  // forty
      {"every fifth again", found(5, 0), 0},
      {"others", found(5, 2), 1},  // no row stays
      {"cleared", all, 1},
      {"the first half", found(1, 200), 0},
      {"archive", archive, -1},
      {"archive narrowed", found(7, 3, LibraryView::archive), -1},
      {"cleared", all, -1},
      {"a long list", longAll, -1},
      {"long, narrowed", longFound, -1},
      {"long, cleared", longAll, -1},
      {"long, narrowed again", longFound, -1},
      {"long, cleared again", longAll, -1},
      {"long, another list", longAgainFound, -1},
      {"long, another list cleared", longAgain, -1},
  };
  const auto label = [](RelativeDateBucket bucket) { return QString::number(int(bucket)); };
  const QDateTime now = QDateTime::currentDateTime();
  LibraryRowsModel model;
  QStringList mirror;
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                   [&](const QModelIndex&, int first, int last) {
                     for (int row = first; row <= last; ++row)
                       mirror.insert(row, model.keys()[row]);
                   });
  QObject::connect(
      &model, &QAbstractItemModel::rowsRemoved, &model,
      [&](const QModelIndex&, int first, int last) { mirror.remove(first, last - first + 1); });
  QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model,
                   [&](const QModelIndex&, int from, int, const QModelIndex&, int to) {
                     mirror.move(from, to > from ? to - 1 : to);
                   });
  QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [&] { mirror = model.keys(); });
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    resets.clear();
    model.setRows(step.state, now, label);
    LibraryRowsModel fresh;
    fresh.setRows(step.state, now, label);
    EXPECT_EQ(model.keys(), fresh.keys());
    EXPECT_EQ(mirror, fresh.keys());
    EXPECT_EQ(model.rows(), fresh.rows());
    if (step.reset >= 0) {
      EXPECT_EQ(resets.size(), step.reset);
    }
    for (int row = 0; row < model.count(); ++row) {
      EXPECT_EQ(model.index(row).data(LibraryRowsModel::HeaderRole),
                fresh.index(row).data(LibraryRowsModel::HeaderRole));
    }
    // A row asked for by key (the model that searched finds it by its letter's place, the fresh
    // one by its keys), for letters shown, hidden and unknown, and day headers.
    QStringList asked = fresh.keys();
    for (const LibraryShare& entry : step.state.entries) asked << entry.id;
    asked << "gone"
          << "day:0";
    for (const QString& key : asked) {
      SCOPED_TRACE(key.toStdString());
      const LibraryRow* mine = model.row(key);
      const LibraryRow* theirs = fresh.row(key);
      ASSERT_EQ(mine == nullptr, theirs == nullptr);
      if (mine) {
        EXPECT_EQ(*mine, *theirs);
      }
    }
  }
}

// A search typed on, as its results arrive: each result placed through what the model keeps
// between results (the cleared halves and where each letter stands in them) gives the rows a full
// pass over every entry gives, as the query narrows letter by letter, a sender chip narrows it
// further, the archive is searched, and the query widens again and is cleared; ties, a letter
// moving out, an identifier that is not a letter, and archived letters found from the library;
// each found letter read at its place as the controller gives it, or looked up by identifier where
// those places are of another list or set.
TEST(LibraryRowsModelTest, ATypedSearchPlacesEachResultAsAFullPassWould) {
  QList<LibraryShare> entries;
  for (int i = 0; i < 300; ++i) {
    LibraryShare share = letter(QStringLiteral("s%1").arg(i), 300 - i / 2, i % 7 == 0);
    if (i % 3 == 0) share.from = {.id = "u2", .name = QString("Bo")};
    entries << share;
  }
  LibraryState all = stateWith(entries);
  all.departing.insert("s10", LibraryDeparture::movedOut);
  all.entries[10].archived = true;
  // What a server would answer: every letter whose number the query's step divides (a longer
  // query, a larger step), of the sender when a chip names one, and a letter it no longer has.
  const auto answer = [&](const QString& query, int step, bool chip,
                          LibraryView view = LibraryView::library) {
    LibraryState result = all;
    result.view = view;
    result.query = query;
    result.filters = searchingFor(query);
    if (chip) {
      result.filters.from = {"u2"};
      result.picks = {LibrarySearchPick::sender({.id = "u2", .name = QString("Bo")})};
    }
    QSet<QString> found{"gone"};
    std::vector<qint32> places;
    for (int i = 0; i < 300; i += step) {
      if (chip && i % 3 != 0) continue;
      found.insert(QStringLiteral("s%1").arg(i));
      places.push_back(i);
    }
    result.setFound(found, places);
    result.searchType = StateType::success;
    return result;
  };
  LibraryState ascending = answer("dri", 4, false);
  ascending.sortDirection = LibrarySortDirection::asc;
  LibraryState typed = all;
  typed.query = "d";  // typed, its result not yet in
  LibraryState applied = typed;
  applied.filters = searchingFor("d");
  LibraryState drTyped = answer("d", 2, false);
  drTyped.query = "dr";
  LibraryState drAnswerAgain = answer("dr", 4, false);
  drAnswerAgain.found->detach();  // the same letters found again, in a set of its own
  // The places were of the list before its first letter left: each would name the next letter.
  LibraryState drAfterALeaving = answer("dr", 4, false);
  drAfterALeaving.entries.removeFirst();
  // Whether the step leaves the rows as they were, sending nothing.
  const struct {
    const char* what;
    LibraryState state;
    bool quiet;
  } steps[] = {
      {"all", all, false},
      {"typed", typed, true},
      {"applied, no result yet", applied, false},
      {"d", answer("d", 2, false), false},
      {"dr typed", drTyped, true},
      {"dr", answer("dr", 4, false), false},
      {"dr found again", drAnswerAgain, true},
      {"dr, a letter gone since", drAfterALeaving, false},
      {"dri", answer("dri", 8, false), false},
      {"dri, from Bo", answer("dri", 8, true), false},
      {"dri, oldest first", ascending, false},
      {"archive, dri", answer("dri", 8, false, LibraryView::archive), false},
      {"archive, d", answer("d", 2, false, LibraryView::archive), false},
      {"back in the library, d", answer("d", 2, false), false},
      {"nothing found", answer("zzz", 1000, false), false},
      {"cleared", all, false},
  };
  const auto label = [](RelativeDateBucket bucket) { return QString::number(int(bucket)); };
  const QDateTime now = QDateTime::currentDateTime();
  LibraryRowsModel model;
  model.prepareSearch(all);
  int signals = 0;
  const auto count = [&] { ++signals; };
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model, count);
  QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model, count);
  QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model, count);
  QObject::connect(&model, &QAbstractItemModel::modelReset, &model, count);
  QObject::connect(&model, &QAbstractItemModel::dataChanged, &model, count);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    signals = 0;
    model.setRows(step.state, now, label);
    if (step.quiet) {
      EXPECT_EQ(signals, 0);
    }
    const QList<LibraryRow> passed = libraryRowsOf(step.state, now);
    EXPECT_EQ(model.rows(), passed);
    QStringList keys;
    for (const LibraryRow& row : passed)
      keys << (row.header ? QStringLiteral("day:") + toString(*row.header) : row.letter->id);
    EXPECT_EQ(model.keys(), keys);
    EXPECT_EQ(LibraryBodyChoice::of(step.state, model.count() > 0),
              LibraryBodyChoice::of(step.state));
  }
}

}  // namespace
}  // namespace lyrette
