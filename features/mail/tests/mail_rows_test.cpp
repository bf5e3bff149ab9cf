#include "features/mail/screen/mail_rows.h"
#include "core/l10n/app_localizations.h"
#include "features/mail/screen/mail_row_list_model.h"
#include "features/mail/tests/mail_fixtures.h"
#include "tests/support/testing.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lyrette {
namespace {

using lyrette::testing::friendRow;
using lyrette::testing::selfRow;

const AppLocalizations& english() {
  return AppLocalizations::lookup(QLocale(QLocale::English));
}

CorrespondentEvent eventOf(CorrespondentEventKind kind, std::optional<QString> name = {},
                           std::optional<MediaKind> media = {},
                           std::optional<Reaction> reaction = {}) {
  return CorrespondentEvent{.kind = kind,
                            .mediaName = std::move(name),
                            .mediaKind = media,
                            .reaction = reaction,
                            .timestamp = QDateTime(QDate(2026, 12, 18), QTime(8, 0))};
}

TEST(MailEventLine, EveryRowOfTheTable) {
  using K = CorrespondentEventKind;
  struct Case {
    const char* what;
    std::optional<CorrespondentEvent> event;
    int waiting;
    bool emphasized;
    QString text;
    EventGlyph glyph;
    bool accent;
  };
  const QList<Case> cases{
      {"no event, waiting", std::nullopt, 2, false, "Your letter is waiting for a reaction",
       EventGlyph::none, false},
      {"joined, waiting", eventOf(K::joined), 2, true, "Your letter is waiting for a reaction",
       EventGlyph::none, false},
      {"no event, emphasized", std::nullopt, 0, true, "You are now friends", EventGlyph::none,
       false},
      {"no event, quiet", std::nullopt, 0, false, "No music exchanged yet", EventGlyph::none,
       false},
      {"sent, named album", eventOf(K::sentYouTrack, "Blue", MediaKind::album), 0, false,
       "New album: Blue", EventGlyph::none, false},
      {"sent, no kind, unnamed", eventOf(K::sentYouTrack), 0, false, "New track", EventGlyph::none,
       false},
      {"replied, named track", eventOf(K::repliedWithTrack, "Hymn", MediaKind::track), 3, false,
       "Track reply: Hymn", EventGlyph::reply, false},
      {"replied, unnamed album", eventOf(K::repliedWithTrack, {}, MediaKind::album), 0, false,
       "Album reply", EventGlyph::reply, false},
      {"reacted, named", eventOf(K::reacted, "Hymn", MediaKind::track, Reaction::fire), 0, true,
       "Love it: Hymn", EventGlyph::reaction, true},
      {"reacted, unnamed", eventOf(K::reacted, {}, {}, Reaction::good), 0, false,
       "Reaction: Like it", EventGlyph::reaction, false},
      {"reacted without a reaction", eventOf(K::reacted, "Hymn"), 0, true, "New reaction",
       EventGlyph::none, false},
      {"joined", eventOf(K::joined), 0, false, "You are now friends", EventGlyph::none, false},
  };
  for (const Case& c : cases) {
    Correspondent row = friendRow("a");
    row.lastEvent = c.event;
    row.waitingCount = c.waiting;
    const EventLine line = eventLineOf(row, c.emphasized, english());
    EXPECT_EQ(line.text, c.text) << c.what;
    EXPECT_EQ(line.glyph, c.glyph) << c.what;
    EXPECT_EQ(line.accent, c.accent) << c.what;
  }
}

TEST(MailNewsView, BadgeAndValueFollowTheNews) {
  struct Case {
    CorrespondentNews news;
    NewsBadge badge;
    std::optional<QString> value;
    bool emphasized;
  };
  const QList<Case> cases{
      {{false, 3, Reaction::fire}, {3, std::nullopt}, "3 unread letters", true},
      {{false, 1, std::nullopt}, {1, std::nullopt}, "1 unread letter", true},
      {{false, 0, Reaction::maybe}, {0, Reaction::maybe}, "New reaction: Listened", true},
      {{true, 0, std::nullopt}, {}, "New friend", true},
      {{false, 0, std::nullopt}, {}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(newsBadgeOf(c.news), c.badge);
    EXPECT_EQ(newsValueOf(c.news, english()), c.value);
    EXPECT_EQ(hasNews(c.news), c.emphasized);
  }
}

class MailRowsTest : public ::testing::Test {
 protected:
  const AppLocalizations& texts = english();
  MailNews noNews{std::nullopt, std::nullopt};

  static QStringList idsOf(const QList<MailRow>& rows) {
    QStringList ids;
    for (const MailRow& row : rows) ids << row.id;
    return ids;
  }
};

TEST_F(MailRowsTest, SelfRowThenPinnedThenTheRestUnlessFiltering) {
  const QDateTime today(QDate(2026, 12, 18), QTime(9, 30));
  const QDateTime yesterday = today.addDays(-1);
  MailState state;
  state.stateType = StateType::success;
  state.self = selfRow();
  state.friends = {friendRow("anna", "Anna", today),
                   friendRow("ben", "Ben", std::nullopt, /*pinned=*/true),
                   friendRow("cleo", "Cleo", yesterday, /*pinned=*/true),
                   friendRow("annabel", "Annabel", yesterday)};
  state.departingIds = {"annabel"};

  QList<MailRow> rows = assembleMailRows(state, noNews, QStringLiteral("cleo"), texts);
  EXPECT_EQ(idsOf(rows), (QStringList{"me", "cleo", "ben", "anna", "annabel"}));
  EXPECT_TRUE(rows[0].isSelf);
  EXPECT_EQ(rows[0].title, "You");
  EXPECT_EQ(rows[0].subtitle.text, "Tracks to yourself");
  EXPECT_FALSE(rows[0].timeAt);  // no event, no time
  EXPECT_FALSE(rows[0].pinned);
  EXPECT_TRUE(rows[1].selected && rows[1].pinned);
  EXPECT_FALSE(rows[3].selected);
  EXPECT_EQ(rows[3].timeAt, today);
  EXPECT_TRUE(rows[4].departing);

  // A query: the matches alone, newest first, pinned or not, and no self row.
  state.query = QStringLiteral(" ann ");
  rows = assembleMailRows(state, noNews, std::nullopt, texts);
  EXPECT_EQ(idsOf(rows), (QStringList{"anna", "annabel"}));
  // Two blanks filter nothing.
  state.query = QStringLiteral("  ");
  EXPECT_EQ(idsOf(assembleMailRows(state, noNews, std::nullopt, texts)).first(), "me");
}

TEST_F(MailRowsTest, EqualTimesKeepTheListsOrderWhetherOrNotItIsSorted) {
  const QDateTime noon(QDate(2026, 12, 18), QTime(12, 0));
  MailState state;
  state.stateType = StateType::success;
  Correspondent lost = friendRow("lost");
  lost.becameFriendsAt = QDateTime();
  // Enough ties that a sort which does not keep them in order shows it.
  QList<Correspondent> ties;
  QStringList tieIds;
  for (int i = 0; i < 40; ++i) {
    const QString id = QStringLiteral("f%1").arg((i * 17) % 40);
    ties << friendRow(id, id, noon);
    tieIds << id;
  }
  const QStringList expected = QStringList{"new"} + tieIds + QStringList{"lost"};
  // Already in order, then out of order: the same ties, the same result.
  state.friends = QList<Correspondent>{friendRow("new", "New", noon.addSecs(60))} + ties +
                  QList<Correspondent>{lost};
  EXPECT_EQ(idsOf(assembleMailRows(state, noNews, std::nullopt, texts)), expected);
  state.friends = QList<Correspondent>{lost} + ties.mid(0, 20) +
                  QList<Correspondent>{friendRow("new", "New", noon.addSecs(60))} + ties.mid(20);
  EXPECT_EQ(idsOf(assembleMailRows(state, noNews, std::nullopt, texts)), expected);
}

// Placing only the list's first rows gives exactly the first rows of the whole placing, for
// lists in order and out of it, with pinned friends anywhere, ties, and while filtering.
TEST_F(MailRowsTest, TheFirstPlacesAreThoseOfTheWholeList) {
  const QDateTime noon(QDate(2026, 12, 18), QTime(12, 0));
  QList<Correspondent> ordered;
  for (int i = 0; i < 30; ++i) {
    const QString id = QStringLiteral("f%1").arg(i);
    // Every seventh is pinned, every fifth ties with the one before, a few have no time.
    const int step = i % 5 == 0 && i > 0 ? i - 1 : i;
    Correspondent row = friendRow(id, id, noon.addSecs(-60 * step), i % 7 == 3);
    if (i % 11 == 10) {
      row.lastEvent.reset();
      row.becameFriendsAt = QDateTime();
    }
    row.unreadCount = i % 4;
    ordered << row;
  }
  QList<Correspondent> shuffled;
  for (int i = 0; i < 30; ++i) shuffled << ordered[(i * 13) % 30];
  struct Case {
    const char* what;
    QList<Correspondent> friends;
    QString query;
  };
  const QList<Case> cases{{"in order", ordered, {}},
                          {"out of order", shuffled, {}},
                          {"filtering", shuffled, QStringLiteral("f1")}};
  const std::optional<QString> openId = QStringLiteral("f12");
  for (const Case& c : cases) {
    MailState state;
    state.stateType = StateType::success;
    state.self = selfRow();
    state.friends = c.friends;
    state.query = c.query;
    state.departingIds = {QStringLiteral("f4")};
    const MailRowPlacing whole = placeMailRows(state, noNews, openId, texts);
    for (const std::size_t first : {std::size_t(0), std::size_t(1), std::size_t(5), std::size_t(12),
                                    whole.size(), std::size_t(100)}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", first " << first);
      const MailRowPlacing part = placeMailRows(state, noNews, openId, texts, first);
      ASSERT_EQ(part.size(), std::min(first, whole.size()));
      for (size_t i = 0; i < part.size(); ++i) {
        const MailRowPlace mine = part.place(i);
        const MailRowPlace theirs = whole.place(i);
        EXPECT_EQ(part.friends.at(mine.at).id, whole.friends.at(theirs.at).id) << i;
        EXPECT_EQ(mine.news, theirs.news);
        EXPECT_EQ(mine.selected, theirs.selected);
        EXPECT_EQ(mine.departing, theirs.departing);
      }
      EXPECT_EQ(part.self, whole.self);
    }
  }
}

TEST_F(MailRowsTest, TheSelfRowShowsItsLatestLetter) {
  MailState state;
  state.self = selfRow();
  state.self->lastEvent =
      CorrespondentEvent{.kind = CorrespondentEventKind::sentYouTrack,
                         .mediaName = QStringLiteral("Night Drive"),
                         .timestamp = QDateTime(QDate(2026, 12, 18), QTime(7, 5))};
  const MailRow row = assembleMailRows(state, noNews, std::nullopt, texts).first();
  EXPECT_EQ(row.subtitle.text, "You: Night Drive");
  EXPECT_EQ(row.timeAt, QDateTime(QDate(2026, 12, 18), QTime(7, 5)));
  EXPECT_FALSE(row.badge.shown());
  EXPECT_TRUE(row.accessibleValue.isEmpty());
}

TEST_F(MailRowsTest, AFriendsNewsMakesItsRow) {
  MailState state;
  Correspondent fresh = friendRow("nia");
  fresh.name.clear();
  fresh.username = QStringLiteral("nia_k");
  fresh.isNew = true;
  fresh.lastEvent = CorrespondentEvent{.kind = CorrespondentEventKind::joined,
                                       .timestamp = QDateTime(QDate(2026, 12, 17), QTime(10, 0))};
  Correspondent busy = friendRow("omar", "Omar", QDateTime(QDate(2026, 12, 18), QTime(11, 0)));
  busy.unreadCount = 3;
  busy.unseenReaction = UnseenReaction{Reaction::good, QStringLiteral("s1")};
  Correspondent quiet = friendRow("pia", "Pia");
  quiet.becameFriendsAt = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
  state.friends = {fresh, busy, quiet};

  // The server's counters while the library and the marks are not ready.
  const QList<MailRow> rows = assembleMailRows(state, noNews, std::nullopt, texts);
  ASSERT_EQ(idsOf(rows), (QStringList{"omar", "nia", "pia"}));
  const MailRow& omar = rows[0];
  EXPECT_EQ(omar.badge, (NewsBadge{3, std::nullopt}));
  EXPECT_EQ(omar.accessibleValue, "3 unread letters");
  EXPECT_TRUE(omar.emphasized);
  EXPECT_EQ(omar.subtitle.text, "New track");
  const MailRow& nia = rows[1];
  EXPECT_EQ(nia.title, "nia_k");  // an empty name shows the username
  EXPECT_TRUE(nia.newDot && nia.emphasized);
  EXPECT_FALSE(nia.badge.shown());
  EXPECT_EQ(nia.subtitle.text, "You are now friends");
  EXPECT_EQ(nia.accessibleValue, "New friend");
  const MailRow& pia = rows[2];
  EXPECT_FALSE(pia.emphasized || pia.newDot || pia.badge.shown());
  EXPECT_EQ(pia.subtitle.text, "No music exchanged yet");
  EXPECT_TRUE(pia.accessibleValue.isEmpty());
  // Without an event the time is the friendship's date.
  EXPECT_EQ(pia.timeAt, quiet.becameFriendsAt);
  EXPECT_EQ(nia.timeAt, fresh.lastEvent->timestamp);
}

// The list's model makes a friend's row only when a view reads it and keeps it while the friend
// and its place stay: after each change every row reads as a fresh assembly's, and only the
// rows that changed are reported.
TEST_F(MailRowsTest, TheModelsRowsReadAsAFreshAssemblyAfterEveryChange) {
  const QDateTime today(QDate(2026, 12, 18), QTime(9, 30));
  MailState state;
  state.stateType = StateType::success;
  state.self = selfRow();
  state.friends = {friendRow("anna", "Anna", today), friendRow("ben", "Ben", today.addDays(-1)),
                   friendRow("cleo", "Cleo", today.addDays(-2))};
  state.friends[0].lastEvent =
      eventOf(CorrespondentEventKind::reacted, QStringLiteral("Night Drive"), MediaKind::track,
              Reaction::fire);
  std::optional<QString> openId;
  const AppLocalizations* catalog = &texts;
  MailRowListModel model;
  model.setCatalog(catalog);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  const auto show = [&] { model.setRows(placeMailRows(state, noNews, openId, *catalog)); };
  // Every row is read each time, so that each is kept into the next step.
  const auto expectAssembled = [&](const char* step) {
    SCOPED_TRACE(step);
    QList<MailRow> assembled = assembleMailRows(state, noNews, openId, *catalog);
    if (!assembled.isEmpty() && assembled.first().isSelf) assembled.removeFirst();
    ASSERT_EQ(model.count(), assembled.size());
    for (int i = 0; i < model.count(); ++i) {
      const QModelIndex at = model.index(i);
      const MailRow& row = assembled[i];
      EXPECT_EQ(model.data(at, MailRowListModel::RowRole).value<MailRow>(), row);
      EXPECT_EQ(model.data(at, MailRowListModel::IdRole).toString(), row.id);
      EXPECT_EQ(model.data(at, MailRowListModel::SubtitleRole).toString(), row.subtitle.text);
      EXPECT_EQ(model.data(at, MailRowListModel::EventGlyphRole).toString(),
                eventGlyphNameOf(row.subtitle));
      EXPECT_EQ(model.data(at, MailRowListModel::AccessibleValueRole).toString(),
                row.accessibleValue);
      const MailRow* byId = model.rowOf(row.id);
      ASSERT_NE(byId, nullptr);
      EXPECT_EQ(*byId, row);
    }
  };
  show();
  expectAssembled("first");

  // Each step changes what one friend's row shows; a kept row must not survive it.
  const auto step = [&](const char* what, const std::function<void()>& change, int reported) {
    change();
    changed.clear();
    show();
    EXPECT_EQ(changed.size(), reported) << what;
    expectAssembled(what);
  };
  step(
      "a new event",
      [&] {
        state.friends[0].lastEvent = eventOf(CorrespondentEventKind::repliedWithTrack,
                                             QStringLiteral("Alone"), MediaKind::album);
      },
      1);
  step(
      "unread letters", [&] { state.friends[1].unreadCount = 2; }, 1);
  step(
      "nothing", [] {}, 0);
  step(
      "pinned", [&] { state.friends[2].isPinned = true; }, 1);
  step(
      "opened", [&] { openId = QStringLiteral("ben"); }, 1);
  step(
      "departing", [&] { state.departingIds = {"anna"}; }, 1);
  // Filtering narrows the list; clearing the query brings the hidden rows back as they were.
  step(
      "filtered", [&] { state.query = QStringLiteral("cle"); }, 0);
  step(
      "unfiltered", [&] { state.query.clear(); }, 0);
  step(
      "a friend left", [&] { state.friends.removeFirst(); }, 0);

  const AppLocalizations& german = AppLocalizations::lookup(QLocale(QLocale::German));
  changed.clear();
  catalog = &german;
  model.setCatalog(catalog);
  EXPECT_EQ(changed.size(), 1);
  expectAssembled("another language");
}

TEST(MailPageChoice, BlocksFollowTheState) {
  using lyrette::testing::friendRow;
  MailState state;
  state.stateType = StateType::loading;
  EXPECT_EQ(mailPageOf(state), MailPage::loading);
  state.stateType = StateType::failure;
  EXPECT_EQ(mailPageOf(state), MailPage::failed);
  state.self = selfRow();
  EXPECT_EQ(mailPageOf(state), MailPage::loaded);  // a list on screen stays
  state.stateType = StateType::loading;
  EXPECT_EQ(mailPageOf(state), MailPage::loaded);

  struct Case {
    const char* what;
    QList<Correspondent> friends;
    QString query;
    MailListLayout layout;
  };
  const QList<Case> cases{
      {"no friends", {}, "", {.rows = true, .emptyMail = true}},
      {"friends", {friendRow("a")}, "", {.searchField = true, .rows = true, .offer = true}},
      {"two blanks", {friendRow("a")}, "  ", {.searchField = true, .rows = true, .offer = true}},
      {"a match", {friendRow("ann")}, "ann", {.searchField = true, .rows = true}},
      {"no match", {friendRow("a")}, "zed", {.searchField = true, .searchEmpty = true}},
      {"query left after the last friend left", {}, "zed", {.searchEmpty = true}},
  };
  for (const Case& c : cases) {
    state.friends = c.friends;
    state.query = c.query;
    EXPECT_EQ(mailListLayoutOf(state), c.layout) << c.what;
  }
}

TEST(NotifyOfferChoice, ShowsWhileOffAndNotDeclined) {
  auto push = [](PushStatus status, bool dismissed, bool busy = false) {
    return std::optional<PushState>(PushState{status, busy, dismissed, {}});
  };
  EXPECT_FALSE(notifyOfferShows(std::nullopt));
  EXPECT_TRUE(notifyOfferShows(push(PushStatus::off, false)));
  EXPECT_TRUE(notifyOfferShows(push(PushStatus::off, false, true)));
  EXPECT_FALSE(notifyOfferShows(push(PushStatus::off, true)));
  EXPECT_FALSE(notifyOfferShows(push(PushStatus::on, false)));
  EXPECT_FALSE(notifyOfferShows(push(PushStatus::blocked, false)));
  EXPECT_FALSE(notifyOfferShows(push(PushStatus::unavailable, false)));

  const AppLocalizations& texts = english();
  EXPECT_EQ(notifyOfferOutcomeOf(PushStatus::on, texts),
            (OfferOutcome{"Notifications are on", false}));
  EXPECT_EQ(notifyOfferOutcomeOf(PushStatus::blocked, texts),
            (OfferOutcome{"Lyrette notifications are off in your device settings.", false}));
  for (const std::optional<PushStatus>& failed :
       {std::optional(PushStatus::off), std::optional(PushStatus::unavailable),
        std::optional<PushStatus>()}) {
    EXPECT_EQ(notifyOfferOutcomeOf(failed, texts),
              (OfferOutcome{"Couldn't save the setting", true}));
  }
}

TEST(MailSearchKeys, EscapeEmptiesThenLetsGoAndEnterOnlyLetsGo) {
  EXPECT_EQ(mailSearchKeyOf(Qt::Key_Escape, true), SearchKey::clearText);
  EXPECT_EQ(mailSearchKeyOf(Qt::Key_Escape, false), SearchKey::releaseFocus);
  for (bool text : {true, false}) {
    EXPECT_EQ(mailSearchKeyOf(Qt::Key_Return, text), SearchKey::releaseFocus);
    EXPECT_EQ(mailSearchKeyOf(Qt::Key_Enter, text), SearchKey::releaseFocus);
    EXPECT_EQ(mailSearchKeyOf(Qt::Key_A, text), SearchKey::notHandled);
    EXPECT_EQ(mailSearchKeyOf(Qt::Key_Down, text), SearchKey::notHandled);
    // Repeats of a held key are left to the field.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
      EXPECT_EQ(mailSearchKeyOf(key, text, /*repeat=*/true), SearchKey::notHandled) << key;
    }
  }
}

}  // namespace
}  // namespace lyrette

namespace lyrette {
namespace {

// The model shown the friends of ids, in that order, from one list of friends.
void showIds(MailRowListModel& model, const QList<Correspondent>& friends, const QStringList& ids) {
  QHash<QString, qsizetype> at;
  for (qsizetype i = 0; i < friends.size(); ++i) at.insert(friends[i].id, i);
  std::vector<qsizetype> places;
  for (const QString& id : ids) places.push_back(at.value(id));
  model.setRows(friends, MailOrder(std::move(places)));
}

QList<Correspondent> friendsWithIds(const QStringList& ids) {
  QList<Correspondent> friends;
  for (const QString& id : ids) friends.append(lyrette::testing::friendRow(id));
  return friends;
}

QStringList idsIn(const MailRowListModel& model) {
  QStringList ids;
  for (int row = 0; row < model.count(); ++row)
    ids << model.data(model.index(row), MailRowListModel::IdRole).toString();
  return ids;
}

TEST(MailRowModel, RowsArriveAndLeaveInRunsAndMoveOneByOne) {
  MailRowListModel model;
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  QStringList ids;
  for (int i = 0; i < 1000; ++i) ids << QStringLiteral("p%1").arg(i);
  QList<Correspondent> friends = friendsWithIds(ids);
  showIds(model, friends, ids);
  EXPECT_EQ(inserted.size(), 1);  // the first list arrives in one run
  EXPECT_EQ(idsIn(model), ids);
  EXPECT_EQ(model.indexOf(ids[700]), 700);

  // A search keeps every tenth row: a hundred runs would leave, so the rows are rewritten in
  // place and the tail leaves at once.
  QStringList kept;
  for (int i = 0; i < 1000; i += 10) kept << ids[i];
  showIds(model, friends, kept);
  EXPECT_EQ(removed.size(), 1);
  EXPECT_EQ(idsIn(model), kept);
  EXPECT_EQ(model.indexOf(kept[50]), 50);
  EXPECT_EQ(model.indexOf(ids[1]), -1);
  // A narrower search that leaves a few runs still removes them as runs.
  QStringList narrower = kept;
  narrower.remove(90, 10);
  narrower.remove(10, 5);
  showIds(model, friends, narrower);
  EXPECT_EQ(removed.size(), 3);
  EXPECT_EQ(idsIn(model), narrower);
  showIds(model, friends, kept);

  // A pin moves one row to the top; its title changes with it. Shown rows report it; one that
  // nothing read has nothing to report, and reads the new title when asked.
  QStringList pinned = kept;
  pinned.move(50, 0);
  EXPECT_EQ(model.data(model.index(50), MailRowListModel::TitleRole).toString(), "p500");
  friends[500].name = QStringLiteral("pinned");
  friends[510].name = QStringLiteral("renamed");
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  showIds(model, friends, pinned);
  EXPECT_EQ(moved.size(), 1);
  EXPECT_EQ(changed.size(), 1);
  EXPECT_EQ(model.data(model.index(51), MailRowListModel::TitleRole).toString(), "renamed");
  EXPECT_EQ(idsIn(model), pinned);
  EXPECT_EQ(model.indexOf(pinned[0]), 0);
  EXPECT_EQ(model.indexOf(pinned[51]), 51);
  EXPECT_EQ(model.data(model.index(0), MailRowListModel::TitleRole).toString(), "pinned");
  EXPECT_EQ(reset.size(), 0);

  // Any reordering with arrivals and departures ends in the new order; views that read rows
  // from the signals, between the two lists, read the rows the signals name.
  QStringList misread;
  const auto readAt = [&](int first, int last) {
    for (int row = first; row <= last; ++row) {
      const QModelIndex at = model.index(row);
      if (model.data(at, MailRowListModel::RowRole).value<MailRow>().id != model.keys().at(row))
        misread << model.keys().at(row);
    }
  };
  QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                   [&](const QModelIndex&, int first, int last) { readAt(first, last); });
  QObject::connect(
      &model, &QAbstractItemModel::rowsMoved, &model,
      [&](const QModelIndex&, int, int, const QModelIndex&, int row) { readAt(row, row); });
  QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, &model,
                   [&](const QModelIndex&, int first, int last) { readAt(first, last); });
  QStringList mixed{"new1", ids[600], "new2", "new3", ids[0], ids[990], "new4"};
  friends.append(friendsWithIds({"new1", "new2", "new3", "new4"}));
  showIds(model, friends, mixed);
  EXPECT_EQ(idsIn(model), mixed);
  EXPECT_TRUE(misread.isEmpty()) << misread.join(' ').toStdString();
  showIds(model, friends, {});
  EXPECT_EQ(model.count(), 0);
}

// A list that follows the model only through its signals, as a view does.
class ModelMirror {
 public:
  explicit ModelMirror(MailRowListModel& model) : _model(model) {
    const auto idAt = [this](int row) {
      return _model.data(_model.index(row), MailRowListModel::IdRole).toString();
    };
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                     [this, idAt](const QModelIndex&, int first, int last) {
                       for (int row = first; row <= last; ++row) ids.insert(row, idAt(row));
                     });
    QObject::connect(
        &model, &QAbstractItemModel::rowsRemoved, &model,
        [this](const QModelIndex&, int first, int last) { ids.remove(first, last - first + 1); });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model,
                     [this](const QModelIndex&, int from, int, const QModelIndex&, int to) {
                       ids.move(from, to > from ? to - 1 : to);
                     });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [this, idAt](const QModelIndex& first, const QModelIndex& last) {
                       for (int row = first.row(); row <= last.row(); ++row) ids[row] = idAt(row);
                     });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this, idAt] {
      ids.clear();
      for (int row = 0; row < _model.count(); ++row) ids << idAt(row);
    });
  }
  QStringList ids;

 private:
  MailRowListModel& _model;
};

// Keystrokes as a user types them, through the search kept between them and one long-lived
// model, against the list placed afresh each time: the same places, and a view that follows
// the model's signals sees the same rows.
TEST_F(MailRowsTest, AKeptSearchAndItsModelReadAsAFreshOneAfterEveryKeystroke) {
  const char* names[] = {"Maya Stone", "Mara",     "Mayra",    "Amy",   "May",   "Jonas",
                         "Ёлка Mayer", "Symphony", "Smyphony", "Ma Ya", "Mayya", "Noor"};
  const QDateTime start(QDate(2026, 12, 18), QTime(9, 30));
  MailState state;
  state.stateType = StateType::success;
  // Enough friends that a keystroke brings hundreds of rows; equal times among them.
  for (int i = 0; i < 600; ++i) {
    state.friends << lyrette::testing::friendRow(
        QStringLiteral("f%1").arg(i),
        QStringLiteral("%1 %2").arg(QString::fromUtf8(names[i % 12])).arg(i),
        start.addSecs(-60 * (i % 97)), i % 41 == 0);
  }
  const struct {
    const char* what;
    QStringList queries;
  } sequences[] = {
      {"grow", {"m", "ma", "may", "maya", "maya ", "maya s", "maya st", "maya sto"}},
      {"shrink", {"maya sto", "maya s", "maya", "may", "ma", "m", ""}},
      {"replace", {"may", "mar", "jon", "symphony", "smyphony", "@may", "noor 1"}},
      {"empty", {"", "m", "", "  ", "ma", "", "x", ""}},
      {"typos", {"mayy", "maya", "myaa", "ёлка", "елка", "symphonee", "q"}},
      // A longer text pasted over a short one, then cut back; letter case and ё folded.
      {"paste", {"m", "maya stone 12", "maya", "MAYA ST", "Ёлка", "ЕЛКА m", "ёлка mayer", "f1"}},
      {"separators", {"f1", "f1-", "f12", "(f12)", "ma.ya", "ma ya", "@"}},
  };
  // Titles as a view reads them: every row is read, so that each is kept into the next list.
  const auto titlesIn = [](const MailRowListModel& rows) {
    QStringList titles;
    for (int row = 0; row < rows.count(); ++row)
      titles << rows.data(rows.index(row), MailRowListModel::TitleRole).toString();
    return titles;
  };
  MailFriendSearch search;
  MailRowListModel model;
  ModelMirror mirror(model);
  for (const auto& sequence : sequences) {
    for (const QString& query : sequence.queries) {
      SCOPED_TRACE(std::string(sequence.what) + ": \"" + query.toStdString() + "\"");
      state.query = query;
      const std::vector<qsizetype> fresh =
          state.isFiltering() ? state.matchingOrder() : state.listOrder();
      EXPECT_EQ(search.order(state).places(), fresh);
      // A first frame's few rows as well.
      const std::vector<qsizetype> first(
          fresh.begin(), fresh.begin() + std::min<std::ptrdiff_t>(64, fresh.size()));
      EXPECT_EQ(search.order(state, 64).places(), first);
      model.setRows(placeMailRows(state, noNews, std::nullopt, texts, SIZE_MAX, &search));
      MailRowListModel freshModel;
      freshModel.setRows(placeMailRows(state, noNews, std::nullopt, texts));
      ASSERT_EQ(idsIn(model), idsIn(freshModel));
      EXPECT_EQ(mirror.ids, idsIn(freshModel));
      EXPECT_EQ(model.keys(), freshModel.keys());
      EXPECT_EQ(titlesIn(model), titlesIn(freshModel));
    }
  }
  // A friend renamed, one gone and one new: the search and the rows follow the new list.
  state.friends[3].name = QStringLiteral("Zed");
  state.friends[20].name = state.friends[20].name.toUpper();
  state.friends.removeAt(10);
  state.friends.append(lyrette::testing::friendRow(QStringLiteral("f600"), QStringLiteral("Mayo"),
                                                   start.addSecs(30)));
  for (const char* query : {"", "zed", "may", "maya", "", "mayo"}) {
    SCOPED_TRACE(query);
    state.query = QString::fromUtf8(query);
    EXPECT_EQ(search.order(state).places(),
              state.isFiltering() ? state.matchingOrder() : state.listOrder());
    model.setRows(placeMailRows(state, noNews, std::nullopt, texts, SIZE_MAX, &search));
    MailRowListModel freshModel;
    freshModel.setRows(placeMailRows(state, noNews, std::nullopt, texts));
    EXPECT_EQ(mirror.ids, idsIn(freshModel));
    EXPECT_EQ(titlesIn(model), titlesIn(freshModel));
  }
}

TEST(MailRowModel, ManyPlacesWithRepeatedIdentifiersKeepTheFirst) {
  // Beyond a few hundred rows repeats are told apart another way: by place, unless two friends
  // share an identifier.
  QStringList ids;
  for (int i = 0; i < 400; ++i) ids << QStringLiteral("p%1").arg(i);
  QList<Correspondent> friends = friendsWithIds(ids);
  friends.append(lyrette::testing::friendRow(QStringLiteral("p5"), QStringLiteral("again")));
  std::vector<qsizetype> places;
  for (qsizetype at = friends.size() - 1; at >= 0; --at) places.push_back(at);
  places.push_back(0);
  MailRowListModel model;
  model.setRows(friends, MailOrder(places));
  QStringList expected{"p5"};
  for (qsizetype at = ids.size() - 1; at >= 0; --at)
    if (at != 5) expected << ids[at];
  EXPECT_EQ(idsIn(model), expected);
  EXPECT_EQ(model.rowOf(QStringLiteral("p5"))->title, "again");
  // The same friends placed twice over by place.
  friends.removeLast();
  std::vector<qsizetype> twice;
  for (int round = 0; round < 2; ++round)
    for (qsizetype at = 0; at < friends.size(); ++at) twice.push_back(at);
  model.setRows(friends, MailOrder(twice));
  EXPECT_EQ(idsIn(model), ids);
  EXPECT_EQ(model.rowOf(QStringLiteral("p5"))->title, "p5");
}

TEST(MailRowModel, TheFirstPlaceOfAFriendWins) {
  MailRowListModel model;
  const QList<Correspondent> friends = friendsWithIds({"anna", "ben"});
  QList<Correspondent> twice = friends;
  twice.append(friends[0]);
  twice.last().name = QStringLiteral("Anna again");
  model.setRows(twice, MailOrder({0, 2, 1}));
  EXPECT_EQ(idsIn(model), (QStringList{"anna", "ben"}));
  EXPECT_EQ(model.rowOf(QStringLiteral("anna"))->title, "anna");
  EXPECT_EQ(model.indexOf(QStringLiteral("ben")), 1);
  EXPECT_EQ(model.rowOf(QStringLiteral("zed")), nullptr);
}

}  // namespace
}  // namespace lyrette
