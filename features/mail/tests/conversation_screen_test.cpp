#include "core/data/sources/local/preference_store.h"
#include "core/l10n/app_localizations.h"
#include "features/mail/conversation/data/reading_places.h"
#include "features/mail/conversation/screen/conversation_page.h"
#include "features/mail/conversation/screen/conversation_reading.h"
#include "features/mail/conversation/screen/floating_day_model.h"
#include "features/mail/conversation/screen/reaction_sheet_model.h"
#include "features/mail/conversation/screen/thread_letter_actions.h"
#include "tests/support/testing.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace lyrette {
namespace {

using lyrette::testing::run;
using Dir = ConversationDirection;

const QString friendId = QStringLiteral("f");

ConversationItem letter(const QString& id, Dir direction, int seq, std::optional<int> inbox = {},
                        int day = 1) {
  ConversationItem item;
  item.id = id;
  item.direction = direction;
  item.seq = seq;
  item.inboxSeq = inbox;
  item.timestamp = QDateTime(QDate(2026, 3, day), QTime(10, seq % 60));
  return item;
}

ConversationItem reacted(ConversationItem item, Reaction reaction, bool unread = false) {
  item.reaction = reaction;
  item.reactionUnread = unread;
  return item;
}

// Read marks under which the given inbox numbers are seen.
ReadMarksState marksSeeing(std::initializer_list<qint64> seenInbox,
                           StateType type = StateType::success, QSet<QString> reactions = {}) {
  return ReadMarksState{.stateType = type,
                        .marks = ReadMarks(SeqRanges::of(seenInbox), {}),
                        .seenReactions = std::move(reactions)};
}

const AppLocalizations& english() {
  return AppLocalizations::lookup(QLocale(QLocale::English));
}

class ReadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    preferences = run(PreferenceStore::open(dir.filePath("preferences.json")));
    places = std::make_unique<ReadingPlaces>(preferences);
  }
  ConversationReading reading(bool isSelf = false, bool hasReply = false) {
    return ConversationReading({friendId, isSelf, hasReply}, places.get(),
                               [this](const FeedPlacement& p) { placed.push_back(p); });
  }

  QTemporaryDir dir;
  std::shared_ptr<PreferenceStore> preferences;
  std::unique_ptr<ReadingPlaces> places;
  std::vector<FeedPlacement> placed;
};

// Newest first: three unread received letters, a sent one, two older unread received ones,
// then read ones.
QList<ConversationItem> mixedThread() {
  return {letter("r9", Dir::received, 9, 109), letter("r8", Dir::received, 8, 108),
          letter("r7", Dir::received, 7, 107), letter("s6", Dir::sent, 6),
          letter("r5", Dir::received, 5, 105), letter("r4", Dir::received, 4, 104),
          letter("r3", Dir::received, 3, 103), letter("s2", Dir::sent, 2)};
}

QList<ConversationItem> readThread() {
  return {letter("s5", Dir::sent, 5), letter("r4", Dir::received, 4, 104),
          letter("s3", Dir::sent, 3), letter("r2", Dir::received, 2, 102),
          letter("s1", Dir::sent, 1)};
}

TEST_F(ReadingTest, OpeningDecisionCases) {
  auto withReaction = [](int index) {
    auto letters = readThread();
    letters[index] = reacted(letters[index], Reaction::fire, true);
    return letters;
  };
  const auto allRead = marksSeeing({101, 102, 103, 104, 105, 106, 107, 108, 109});
  struct Case {
    const char* name;
    QList<ConversationItem> letters;
    std::optional<ReadMarksState> marks;
    bool isSelf = false;
    bool loaded = false;
    double fieldHeight = 60;
    std::optional<FeedPlacement> placement;
    std::optional<QString> unreadFrom;
    bool settled = false;
    bool tried = true;
  };
  // The remembered place is seq 3 at offset 12, which readThread holds as s3 (index 2).
  const FeedPlacement restored(2, 0.0, 12.0);
  const std::vector<Case> cases{
      {"field height unknown", readThread(), allRead, false, true, 0, {}, {}, false, false},
      {"no letters", {}, allRead, false, true, 60, {}, {}, false, false},
      {"self thread restores and settles",
       readThread(),
       allRead,
       true,
       false,
       60,
       restored,
       {},
       true},
      {"no read-marks scope", readThread(), std::nullopt, false, false, 60, restored, {}, true},
      {"read marks failed",
       readThread(),
       marksSeeing({}, StateType::failure),
       false,
       false,
       60,
       restored,
       {},
       true},
      {"read marks loading stays open",
       readThread(),
       marksSeeing({}, StateType::loading),
       false,
       false,
       60,
       restored,
       {},
       false},
      {"newest run of unread received", mixedThread(), marksSeeing({}), false, false, 60,
       FeedPlacement(2, 0.0), QString("r7"), true},
      {"unseen reaction on the newest letter",
       withReaction(0),
       allRead,
       false,
       false,
       60,
       FeedPlacement::tail(),
       {},
       true},
      {"unseen reaction on an older letter",
       withReaction(2),
       allRead,
       false,
       false,
       60,
       FeedPlacement(2, 0.3),
       {},
       true},
      {"seen reaction, first load pending",
       withReaction(2),
       marksSeeing({102, 104}, StateType::success, {"s3"}),
       false,
       false,
       60,
       restored,
       {},
       false},
      {"nothing new after the first load",
       readThread(),
       allRead,
       false,
       true,
       60,
       restored,
       {},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run(places->remember(friendId, {3, 12.0}));
    placed.clear();
    auto r = reading(c.isSelf);
    if (c.loaded) r.setLoaded();
    r.decideOpening(c.letters, c.marks, c.fieldHeight);
    EXPECT_EQ(placed.empty() ? std::nullopt : std::optional(placed.back()), c.placement);
    EXPECT_LE(placed.size(), 1u);
    EXPECT_EQ(r.unreadFrom(), c.unreadFrom);
    EXPECT_EQ(r.openingSettled(), c.settled);
    EXPECT_EQ(r.openingTried(), c.tried);
  }
}

TEST_F(ReadingTest, LoadingMarksRestoreFirstThenMoveToUnreadUntilTheUserScrolls) {
  run(places->remember(friendId, {2, 5.0}));
  auto r = reading();
  r.decideOpening(mixedThread(), marksSeeing({}, StateType::loading), 60);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0], FeedPlacement(7, 0.0, 5.0));
  // A second build while loading does not restore again.
  r.decideOpening(mixedThread(), marksSeeing({}, StateType::loading), 60);
  EXPECT_EQ(placed.size(), 1u);
  r.decideOpening(mixedThread(), marksSeeing({}), 60);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[1], FeedPlacement(2, 0.0));
  EXPECT_EQ(r.unreadFrom(), QString("r7"));

  // Once the feed has moved, fresher marks place nothing.
  auto scrolled = reading();
  placed.clear();
  scrolled.decideOpening(mixedThread(), marksSeeing({}, StateType::loading), 60);
  scrolled.onResting(false);
  scrolled.decideOpening(mixedThread(), marksSeeing({}), 60);
  EXPECT_EQ(placed.size(), 1u);
  EXPECT_TRUE(scrolled.moved());
  EXPECT_EQ(scrolled.unreadFrom(), std::nullopt);
}

TEST_F(ReadingTest, RestoringFindsTheLetterOrTheNextOlderAndSkipsReplies) {
  struct Case {
    const char* name;
    ReadingPlace remembered;
    bool hasReply;
    std::optional<FeedPlacement> placement;
  };
  const std::vector<Case> cases{
      {"same letter keeps its offset", {4, -30.5}, false, FeedPlacement(1, 0.0, -30.5)},
      {"a gone letter gives the next older at offset 0",
       {7, 40},
       false,
       FeedPlacement(0, 0.0, 0.0)},
      {"older than every letter", {0, 10}, false, std::nullopt},
      {"a reply context never restores", {4, 10}, true, std::nullopt},
  };
  QList<ConversationItem> letters{letter("s5", Dir::sent, 5), letter("r4", Dir::received, 4),
                                  letter("x", Dir::sent, 0), letter("s1", Dir::sent, 1)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    placed.clear();
    run(places->remember(friendId, c.remembered));
    auto r = reading(false, c.hasReply);
    r.decideOpening(letters, std::nullopt, 60);
    EXPECT_EQ(placed.empty() ? std::nullopt : std::optional(placed.back()), c.placement);
    EXPECT_TRUE(r.restoreTried());
  }
}

TEST_F(ReadingTest, RememberOrForget) {
  const FeedGeometry middle(2, false, {}, FeedCenterBand{14.5, 6}, std::nullopt, 3, 9);
  const FeedGeometry tail(0, true, {}, FeedCenterBand{1, 9}, std::nullopt, 9, 9);
  const FeedGeometry centreWithoutSeq(2, false, {}, FeedCenterBand{3, 0}, std::nullopt, 3, 9);
  struct Case {
    const char* name;
    bool tried;
    bool moved;
    FeedGeometry geometry;
    std::optional<ReadingPlace> after;
  };
  const ReadingPlace before{3, 1.0};
  const std::vector<Case> cases{
      {"never tried nor moved stores nothing", false, false, middle, before},
      {"closed before any layout", true, false, FeedGeometry::empty(), before},
      {"at the tail forgets", true, false, tail, std::nullopt},
      {"away from the tail remembers the centre", false, true, middle, ReadingPlace{6, 14.5}},
      {"a centre without a number keeps the place", true, true, centreWithoutSeq, before},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run(places->remember(friendId, before));
    auto r = reading();
    if (c.tried) r.decideOpening(readThread(), std::nullopt, 60);
    if (c.moved) r.onResting(false);
    run(r.rememberPlace(c.geometry));
    EXPECT_EQ(places->placeOf(friendId), c.after);
  }
  // What is remembered is read back by a new screen.
  run(places->remember(friendId, {4, 9.0}));
  placed.clear();
  reading().decideOpening(readThread(), marksSeeing({102, 104}), 60);
  EXPECT_EQ(placed, std::vector{FeedPlacement(1, 0.0, 9.0)});
}

TEST(ConversationReadingSeen, ReportsOnlySentUnreadReactionsInsideTheRanges) {
  const QList<ConversationItem> letters{
      reacted(letter("s9", Dir::sent, 9), Reaction::good, true),
      reacted(letter("r8", Dir::received, 8, 1), Reaction::good, true),
      reacted(letter("s7", Dir::sent, 7), Reaction::fire, false),
      reacted(letter("s5", Dir::sent, 5), Reaction::fire, true),
      reacted(letter("s2", Dir::sent, 2), Reaction::maybe, true)};
  EXPECT_EQ(ConversationReading::seenReactions(letters, SeqRanges::span(4, 9)),
            (QStringList{"s9", "s5"}));
  EXPECT_EQ(
      ConversationReading::seenReactions(letters, SeqRanges(std::vector<SeqRange>{{1, 2}, {6, 8}})),
      QStringList{"s2"});
  EXPECT_TRUE(ConversationReading::seenReactions(letters, {}).isEmpty());
}

TEST_F(ReadingTest, JumpButtonCountReactionAndVisibility) {
  const QList<ConversationItem> letters{letter("r9", Dir::received, 9, 109),
                                        reacted(letter("s8", Dir::sent, 8), Reaction::fire, true),
                                        letter("r7", Dir::received, 7, 107),
                                        letter("r6", Dir::received, 6, 106)};
  auto beyond = [](int n) { return FeedGeometry(n, n == 0, {}, std::nullopt, std::nullopt, 1, 9); };
  struct Case {
    const char* name;
    int beyondTail;
    std::optional<ReadMarksState> marks;
    bool isSelf;
    bool away;
    bool inChain;
    JumpToLatest jump;
    JumpBadge badge;
  };
  const std::vector<Case> cases{
      {"unseen letters counted",
       3,
       marksSeeing({}),
       false,
       false,
       false,
       {true, 2, std::nullopt},
       {JumpBadge::Kind::count, 2}},
      {"reaction when no letter is unseen",
       3,
       marksSeeing({109, 107}),
       false,
       false,
       false,
       {true, 0, Reaction::fire},
       {JumpBadge::Kind::reaction, 0, Reaction::fire}},
      {"a seen reaction is not shown",
       3,
       marksSeeing({109, 107}, StateType::success, {"s8"}),
       false,
       false,
       false,
       {false, 0, std::nullopt},
       {}},
      {"only letters beyond the tail count",
       1,
       marksSeeing({}),
       false,
       false,
       false,
       {true, 1, std::nullopt},
       {JumpBadge::Kind::count, 1}},
      {"away from the tail with nothing unseen",
       0,
       marksSeeing({}),
       false,
       true,
       false,
       {true, 0, std::nullopt},
       {}},
      {"hidden in a chain",
       3,
       marksSeeing({}),
       false,
       true,
       true,
       {false, 2, std::nullopt},
       {JumpBadge::Kind::count, 2}},
      {"marks loading count nothing",
       1,
       marksSeeing({}, StateType::loading),
       false,
       false,
       false,
       {false, 0, std::nullopt},
       {}},
      {"self thread shows no count",
       3,
       marksSeeing({}),
       true,
       false,
       false,
       {true, 0, Reaction::fire},
       {JumpBadge::Kind::reaction, 0, Reaction::fire}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = reading(c.isSelf);
    if (c.away) {
      EXPECT_TRUE(r.onScroll(401));
    }
    const auto jump = r.jumpToLatest(letters, beyond(c.beyondTail), c.marks, c.inChain);
    EXPECT_EQ(jump, c.jump);
    EXPECT_EQ(jumpBadgeOf(jump.unseen, jump.reaction), c.badge);
  }
  // One reading asked again and again, as a scroll asks it, while the marks and then the letters
  // change: the answers of a fresh one.
  auto asked = reading();
  for (const auto& c : cases) {
    if (c.isSelf || c.away) continue;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(asked.jumpToLatest(letters, beyond(c.beyondTail), c.marks, c.inChain), c.jump);
  }
  QList<ConversationItem> newer = letters;
  newer.prepend(reacted(letter("s10", Dir::sent, 10), Reaction::good, true));
  newer[2].reactionUnread = false;  // s8's reaction read elsewhere
  EXPECT_EQ(asked.jumpToLatest(newer, beyond(4), marksSeeing({109, 107}), false),
            (JumpToLatest{true, 0, Reaction::good}));
  EXPECT_EQ(asked.jumpToLatest(newer, beyond(4), marksSeeing({}), false),
            (JumpToLatest{true, 2, std::nullopt}));
  auto r = reading();
  EXPECT_FALSE(r.onScroll(400));
  EXPECT_TRUE(r.onScroll(400.5));
  EXPECT_FALSE(r.onScroll(900));
  EXPECT_TRUE(r.onScroll(std::nullopt));
  // Three unseen letters show 3 whatever the reaction.
  EXPECT_EQ(jumpBadgeOf(3, Reaction::good), (JumpBadge{JumpBadge::Kind::count, 3}));
}

// ---- The page's decisions

QList<ConversationItem> daysThread() {
  // Newest first: two letters on day 3, one on day 2, two on day 1.
  return {letter("e", Dir::sent, 5, {}, 3), letter("d", Dir::received, 4, 104, 3),
          letter("c", Dir::received, 3, 103, 2), letter("b", Dir::sent, 2, {}, 1),
          letter("a", Dir::received, 1, 101, 1)};
}

TEST(ConversationPageTest, ItemDecorations) {
  ConversationPage page;
  page.setLetters(daysThread(), false);
  struct Row {
    bool dayLabel, unreadDivider, gap;
  };
  // The divider above "c" shares the letter with its day label; above "d" it replaces the gap.
  for (const auto& [unread, rows] :
       std::vector<std::pair<QString, std::vector<Row>>>{{"c",
                                                          {{false, false, true},
                                                           {true, false, false},
                                                           {true, true, false},
                                                           {false, false, true},
                                                           {true, false, false}}},
                                                         {"d",
                                                          {{false, false, true},
                                                           {true, true, false},
                                                           {true, false, false},
                                                           {false, false, true},
                                                           {true, false, false}}}}) {
    SCOPED_TRACE(unread.toStdString());
    for (int i = 0; i < 5; ++i) {
      const auto d = page.decorationOf(i, unread);
      EXPECT_EQ(d.dayLabel, rows[i].dayLabel) << i;
      EXPECT_EQ(d.unreadDivider, rows[i].unreadDivider) << i;
      EXPECT_EQ(d.gap, rows[i].gap) << i;
    }
  }
  // One day: one label, above the oldest letter.
  ConversationPage oneDay;
  oneDay.setLetters({letter("y", Dir::sent, 2), letter("x", Dir::sent, 1)}, false);
  EXPECT_FALSE(oneDay.opensDay(0));
  EXPECT_TRUE(oneDay.opensDay(1));

  // The floating day's answers by sequence number.
  EXPECT_EQ(page.dayOfSeq(3), QDate(2026, 3, 2));
  EXPECT_EQ(page.dayOfSeq(42), std::nullopt);
  EXPECT_FALSE(page.opensDayOfSeq(42));
  EXPECT_TRUE(page.opensDayOfSeq(4));
  EXPECT_FALSE(page.headerBelow(5, std::nullopt));  // the newest letter
  EXPECT_TRUE(page.headerBelow(3, std::nullopt));   // "d" opens day 3
  EXPECT_FALSE(page.headerBelow(4, std::nullopt));
  EXPECT_TRUE(page.headerBelow(4, QString("e")));  // the divider pushes like a label
  EXPECT_FALSE(page.headerBelow(42, QString("e")));
}

TEST(ConversationPageTest, WiringOfLettersInAThreadAndTheSelfThread) {
  auto letters = daysThread();
  letters[2].replyToShareId = "a";
  letters[3].replyToShareId = "gone";
  ConversationPage page;
  page.setLetters(letters, false);
  EXPECT_EQ(page.latestUnreactedSent(), QString("e"));
  EXPECT_EQ(page.latestUnreactedReceived(), QString("d"));
  EXPECT_EQ(page.wiringOf(2).replied->id, "a");
  EXPECT_FALSE(page.wiringOf(3).replied);
  EXPECT_TRUE(page.wiringOf(0).awaiting);
  EXPECT_TRUE(page.wiringOf(1).invitesReaction);
  EXPECT_TRUE(page.wiringOf(1).canReact && page.wiringOf(1).canForward);
  EXPECT_FALSE(page.wiringOf(0).canReact || page.wiringOf(0).canForward);

  // A reaction on the newest letter of a direction: nothing awaits or invites.
  letters[0] = reacted(letters[0], Reaction::good);
  letters[1] = reacted(letters[1], Reaction::skip);
  page.setLetters(letters, false);
  EXPECT_EQ(page.latestUnreactedSent(), std::nullopt);
  EXPECT_EQ(page.latestUnreactedReceived(), std::nullopt);

  page.setLetters(daysThread(), true);
  for (int i = 0; i < 5; ++i) {
    const auto w = page.wiringOf(i);
    EXPECT_FALSE(w.awaiting || w.invitesReaction || w.canReact) << i;
    EXPECT_TRUE(w.canForward) << i;
  }
}

TEST(ConversationPageTest, ChainsRevealAndHighlightOnAManualClock) {
  ManualClock clock;
  auto letters = daysThread();
  letters[0].replyToShareId = "c";
  letters[0].rootId = "a";
  letters[2].replyToShareId = "a";
  ConversationPage page(clock);
  page.setLetters(letters, false);
  using Step = ConversationPage::ChainStep;

  EXPECT_EQ(page.enterChain(letters[1]), Step::nothing);  // neither root nor target
  EXPECT_EQ(page.enterChain(letters[2]), Step::entered);
  EXPECT_EQ(page.chainRoot(), QString("a"));
  std::vector<bool> dimmed;
  for (int i = 0; i < 5; ++i) dimmed.push_back(page.wiringOf(i).dimmed);
  EXPECT_EQ(dimmed, (std::vector<bool>{false, true, false, true, false}));
  EXPECT_EQ(page.enterChain(letters[0]), Step::left);  // the same root again
  EXPECT_FALSE(page.exitChain());

  std::vector<int> revealed;
  auto reveal = [&](int index) -> QCoro::Task<> {
    revealed.push_back(index);
    co_return;
  };
  run(page.revealLetter("nowhere", reveal));
  EXPECT_TRUE(revealed.empty());
  EXPECT_EQ(page.highlighted(), std::nullopt);

  run(page.revealLetter("a", reveal));
  EXPECT_EQ(revealed, std::vector{4});
  EXPECT_TRUE(page.wiringOf(4).highlighted);
  clock.advance(std::chrono::milliseconds(1000));
  run(page.revealLetter("c", reveal));  // restarts the timer for the new letter
  clock.advance(std::chrono::milliseconds(1000));
  EXPECT_EQ(page.highlighted(), QString("c"));
  clock.advance(std::chrono::milliseconds(600));
  EXPECT_EQ(page.highlighted(), std::nullopt);
}

TEST(ConversationPageTest, AfterSendSlidesFirstAndSwallowsOnlyOrdinaryFailures) {
  QStringList steps;
  bool mounted = true;
  auto ports = [&](std::function<void()> fail) {
    return AfterSendPorts{[&] { return mounted; }, [&] { steps << "toTail"; },
                          [&] { steps << "resync"; },
                          [&steps, fail]() -> QCoro::Task<> {
                            steps << "refresh";
                            if (fail) fail();
                            co_return;
                          },
                          [&] { steps << "resetLetter"; }};
  };
  run(ConversationPage::fieldSent(ports({})));
  EXPECT_EQ(steps, (QStringList{"toTail", "resync", "refresh", "resetLetter"}));

  steps.clear();
  run(ConversationPage::fieldSent(ports([] { throw std::runtime_error("offline"); })));
  EXPECT_EQ(steps, (QStringList{"toTail", "resync", "refresh", "resetLetter"}));

  steps.clear();
  EXPECT_THROW(run(ConversationPage::fieldSent(ports([] { throw std::logic_error("bug"); }))),
               std::logic_error);
  EXPECT_EQ(steps, (QStringList{"toTail", "resync", "refresh"}));

  steps.clear();
  mounted = false;
  run(ConversationPage::fieldSent(ports({})));
  EXPECT_EQ(steps, (QStringList{"toTail", "refresh"}));
}

// ---- Floating day

TEST(FloatingDayTest, GeometryDecidesContentLabelAndPushUp) {
  ManualClock clock;
  FloatingDayModel model(clock);
  ConversationPage page;
  page.setLetters(daysThread(), false);
  model.setAnswers({[&](qint64 seq) -> std::optional<QString> {
                      const auto day = page.dayOfSeq(seq);
                      return day ? std::optional(day->toString(Qt::ISODate)) : std::nullopt;
                    },
                    [&](qint64 seq) { return page.opensDayOfSeq(seq); },
                    [&](qint64 seq) { return page.headerBelow(seq, std::nullopt); }});
  model.setBorderInset(1);
  model.setChipHeight(30);
  EXPECT_EQ(model.gap(), 7);
  auto top = [](qint64 seq, double hidden, double visible) {
    return FeedGeometry(0, false, {}, std::nullopt, FeedTopEdge{hidden, seq, visible}, 1, 5);
  };
  struct Case {
    const char* name;
    FeedGeometry geometry;
    bool content;
    QString label;
    double pushUp;
  };
  const std::vector<Case> cases{
      {"no top edge", FeedGeometry(), false, "", 0},
      {"a letter inside its day", top(5, 0, 200), true, "2026-03-03", 0},
      {"own day label in full view", top(4, 0, 120), false, "2026-03-03", 0},
      {"own day label sliding away", top(4, 2, 120), true, "2026-03-03", 0},
      {"the next day's label approaches", top(3, 40, 20), true, "2026-03-02", 17},
      {"far from the label below", top(3, 40, 80), true, "2026-03-02", 0},
      {"unknown letter keeps the last text", top(77, 0, 50), false, "2026-03-02", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model.onGeometry(c.geometry);
    EXPECT_EQ(model.contentShown(), c.content);
    EXPECT_EQ(model.label(), c.label);
    EXPECT_DOUBLE_EQ(model.pushUp(), c.pushUp);
  }
}

TEST(FloatingDayTest, FadesOut1200msAfterRestAndBackAtOnceOnScroll) {
  ManualClock clock;
  FloatingDayModel model(clock);
  EXPECT_FALSE(model.shown());
  model.onIdle(false);
  EXPECT_TRUE(model.shown());
  model.onIdle(true);
  clock.advance(std::chrono::milliseconds(1199));
  EXPECT_TRUE(model.shown());
  model.onIdle(false);  // cancels the pending hide
  clock.advance(std::chrono::milliseconds(5000));
  EXPECT_TRUE(model.shown());
  model.onIdle(true);
  clock.advance(std::chrono::milliseconds(1200));
  EXPECT_FALSE(model.shown());
  model.onIdle(true);
  model.dispose();
  EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(FloatingDayTest, FollowsTheIdleFlagOfItsControllerAndMovesWithIt) {
  ManualClock clock;
  FloatingDayModel model(clock);
  LetterFeedController first;
  LetterFeedController second;
  model.setController(&first);
  first.scrollStarted();
  EXPECT_TRUE(model.shown());
  model.setController(&second);
  first.scrollEnded();  // no longer heard
  clock.advance(std::chrono::milliseconds(2000));
  EXPECT_TRUE(model.shown());
  second.scrollStarted();
  second.scrollEnded();
  clock.advance(std::chrono::milliseconds(1200));
  EXPECT_FALSE(model.shown());
  model.dispose();
  second.scrollStarted();
  EXPECT_FALSE(model.shown());
}

// ---- Reaction sheet

TEST(ReactionSheetTest, TheFieldFollowsTheLetterUnlessTypingOrAFailedSend) {
  auto base = reacted(letter("r", Dir::received, 1, 1), Reaction::good);
  base.reactionMessage = "first";
  auto withMessage = [&](std::optional<QString> message) {
    auto item = base;
    item.reactionMessage = std::move(message);
    return item;
  };
  bool accept = true;
  QStringList toasts;
  std::vector<std::optional<QString>> sent;
  ReactionSheetModel model;
  model.setPorts({[&](QString, Reaction, std::optional<QString> message) -> QCoro::Task<bool> {
                    sent.push_back(message);
                    co_return accept;
                  },
                  [&](QString) -> QCoro::Task<bool> { co_return accept; },
                  [&](QString text) { toasts << text; }, [] { return true; }, "save error"});
  model.setLetter(base);
  EXPECT_EQ(model.messageText(), "first");
  model.setLetter(withMessage("second"));
  EXPECT_EQ(model.messageText(), "second");
  model.setLetter(withMessage(std::nullopt));
  EXPECT_EQ(model.messageText(), "");

  // Typing: an update leaves the text alone; after losing focus the next one shows.
  model.setFieldFocused(true);
  model.setMessageText("typing");
  model.setLetter(withMessage("third"));
  EXPECT_EQ(model.messageText(), "typing");
  model.setFieldFocused(false);
  model.setLetter(withMessage("fourth"));
  EXPECT_EQ(model.messageText(), "fourth");

  // A failed send keeps the text, also over later updates, until a send succeeds.
  accept = false;
  model.setMessageText("mine");
  EXPECT_FALSE(run(model.sendMessage()));
  EXPECT_EQ(toasts, QStringList{"save error"});
  EXPECT_TRUE(model.sending());
  model.setLetter(withMessage("fifth"));
  EXPECT_EQ(model.messageText(), "mine");
  accept = true;
  EXPECT_TRUE(run(model.sendMessage()));
  EXPECT_FALSE(model.sending());
  model.setLetter(withMessage("sixth"));
  EXPECT_EQ(model.messageText(), "sixth");
  EXPECT_EQ(sent, (std::vector<std::optional<QString>>{QString("mine"), QString("mine")}));

  // Without a reaction nothing is sent; a refused reset shows the toast.
  auto bare = base;
  bare.reaction.reset();
  model.setLetter(bare);
  EXPECT_FALSE(model.showsMessageField());
  EXPECT_FALSE(run(model.sendMessage()));
  EXPECT_EQ(sent.size(), 2u);
  accept = false;
  run(model.react(std::nullopt));
  EXPECT_EQ(toasts.size(), 2);
}

// ---- Thread letter

TEST(ThreadLetterMenuTest, EntriesByKindOfLetter) {
  ContextMenuAction report{"moderationReportAction", "Report", "flag", false, {}};
  auto keys = [&](const ConversationItem& item, bool self, bool react, bool forward) {
    ThreadLetterActions actions;
    if (react) actions.react = [] {};
    actions.reply = [] {};
    if (forward) actions.forward = [] {};
    actions.openChain = [] {};
    actions.report = [&] { return report; };
    QStringList out;
    for (const auto& entry : threadLetterMenu(item, self, actions, english()))
      out << entry.labelKey;
    return out;
  };
  auto reply = letter("p", Dir::sent, 3);
  reply.replyToShareId = "o";
  struct Case {
    const char* name;
    ConversationItem item;
    bool self, react, forward;
    QStringList entries;
  };
  const std::vector<Case> cases{
      {"received",
       letter("r", Dir::received, 1, 1),
       false,
       true,
       true,
       {"conversationReact", "cardActionReplyWithTrack", "cardActionForward",
        "moderationReportAction"}},
      {"sent without reaction",
       letter("s", Dir::sent, 2),
       false,
       false,
       false,
       {"cardActionReplyWithTrack"}},
      {"sent with reaction",
       reacted(letter("s", Dir::sent, 2), Reaction::fire),
       false,
       false,
       false,
       {"cardActionReplyWithTrack", "moderationReportAction"}},
      {"self thread",
       letter("m", Dir::sent, 2),
       true,
       false,
       true,
       {"cardActionReplyWithTrack", "cardActionForward"}},
      {"a reply",
       reply,
       false,
       false,
       false,
       {"cardActionReplyWithTrack", "conversationOpenChain"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keys(c.item, c.self, c.react, c.forward), c.entries);
  }
  ThreadLetterActions actions;
  bool replied = false;
  actions.reply = [&] { replied = true; };
  const auto entries = threadLetterMenu(letter("s", Dir::sent, 2), false, actions, english());
  EXPECT_EQ(entries[0].label, "Reply with a track");
  run(entries[0].action());
  EXPECT_TRUE(replied);
}

TEST(ThreadLetterLookTest, SideTintGhostAndChipText) {
  const auto received = letter("r", Dir::received, 1, 1);
  const auto sent = letter("s", Dir::sent, 2);
  auto look = threadLetterLookOf(received, false, true, false, true);
  EXPECT_FALSE(look.endAligned || look.tinted);
  EXPECT_TRUE(look.ghostReaction && look.bubbleTappable);
  look = threadLetterLookOf(sent, false, false, true, false);
  EXPECT_TRUE(look.endAligned && look.tinted && look.showsAwaiting && look.reactionTheirs);
  look = threadLetterLookOf(sent, true, true, false, false);
  EXPECT_FALSE(look.tinted || look.ghostReaction);

  auto mine = reacted(received, Reaction::good);
  EXPECT_EQ(reactionChipTextOf(mine, english()), std::nullopt);
  mine.reactionMessage = "so good";
  EXPECT_EQ(reactionChipTextOf(mine, english())->message, "so good");
  EXPECT_TRUE(reactionChipTextOf(mine, english())->cut);
  mine.reactionMessageRemoved = ModerationRule{};
  const auto removedMine = *reactionChipTextOf(mine, english());
  EXPECT_TRUE(removedMine.removed && removedMine.contactLine && !removedMine.cut);
  EXPECT_TRUE(removedMine.message.startsWith("Note removed: "));
  auto theirs = reacted(sent, Reaction::good);
  theirs.reactionMessageRemoved = ModerationRule{};
  const auto removedTheirs = *reactionChipTextOf(theirs, english());
  EXPECT_EQ(removedTheirs.message, "Note removed");
  EXPECT_FALSE(removedTheirs.contactLine);
}

}  // namespace
}  // namespace lyrette
