#include "features/composer/screen/token_composer_model.h"
#include "core/l10n/app_localizations.h"
#include "features/composer/controllers/composer_ops.h"
#include "features/composer/controllers/composer_state.h"
#include "features/composer/screen/token_composer_hints.h"
#include "features/composer/tests/composer_fakes.h"
#include "tests/support/testing.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

using namespace lyrette;
using namespace lyrette::testing;
using namespace std::chrono_literals;

namespace {

// A composer that records the calls it gets and changes its state as the controller would.
class FakeOps final : public ComposerOps {
 public:
  const ComposerState& composerState() const override { return state; }
  void dismissTrackError() override {}
  void clearSearch() override {
    calls << "clearSearch";
    state.query.clear();
  }
  void setQuery(const QString& text) override {
    calls << "setQuery " + text;
    state.query = text;
  }
  QCoro::Task<> search(QString text) override {
    calls << "search " + text;
    co_return;
  }
  QCoro::Task<> setUrl(QString link) override {
    calls << "setUrl " + link;
    if (refused.count(link)) throw std::runtime_error("refused");
    state.media = track("m-" + link);
    if (model) model->composerStateChanged();
    co_return;
  }
  void setNote(const QString& text) override {
    calls << "setNote " + text;
    state.note = text;
  }
  void toggleSelf() override {
    calls << "toggleSelf";
    state.selfSelected = !state.selfSelected;
  }
  void toggleRecipient(const QString& id) override {
    calls << "toggleRecipient " + id;
    if (!state.selectedRecipientIds.removeOne(id)) state.selectedRecipientIds << id;
  }
  void setVibe(std::optional<Vibe> vibe) override {
    calls << "setVibe " + (vibe ? enumNameText(*vibe) : QString());
    state.vibe = vibe;
  }
  QCoro::Task<> loadReferences() override {
    calls << "loadReferences";
    co_return;
  }
  QCoro::Task<> pickSearchResult(TrackSearchResult result) override {
    calls << "pickSearchResult " + result.name;
    co_return;
  }
  void pickFromLibrary(const LibraryShare& entry) override {
    calls << "pickFromLibrary " + entry.media.core().id;
  }
  QCoro::Task<std::optional<QString>> pickRecentTrack(LastfmRecentTrack track) override {
    calls << "pickRecentTrack " + track.trackName;
    co_return recentAnswer;
  }
  void clearTrack() override {
    calls << "clearTrack";
    state.media.reset();
  }
  void setLibraryOpen(bool open) override {
    calls << QStringLiteral("setLibraryOpen %1").arg(open);
    state.libraryOpen = open;
  }

  ComposerState state;
  std::set<QString> refused;
  std::optional<QString> recentAnswer;
  QStringList calls;
  TokenComposerModel* model = nullptr;
};

class TokenComposerModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model.reset();
    ops.state = ComposerState();
    ops.refused.clear();
    ops.calls.clear();
    ops.state.recipients = {person("f1", "Ana"), person("f2", "Anatoly"), person("f3", "Bo"),
                            person("f4", "Bo"), person("me", {}, true)};
    ops.state.recipients[2].username = "bo.one";
    ops.state.recipients[3].username = "bo.two";
    model = std::make_unique<TokenComposerModel>(
        ops, AppLocalizations::lookup(QLocale(QLocale::English)), clock);
    ops.model = model.get();
  }

  // Types the text as the field reports it, then lets the queued steps run.
  void type(const QString& text) {
    model->input(text);
    settle();
  }
  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  ManualClock clock;
  FakeOps ops;
  std::unique_ptr<TokenComposerModel> model;
};

TEST_F(TokenComposerModelTest, TypedTextBecomesTheCallsOfItsTokens) {
  const struct {
    const char* name;
    QString typed;
    QStringList calls;
    QString text;  // what the field shows afterwards
  } cases[] = {
      {"a query", "  lumen ", {"setQuery lumen"}, "  lumen "},
      {"a mention being typed", "song @an", {}, "song @an"},
      {"a closed mention naming one person", "song @ana ", {"toggleRecipient f1"}, "song "},
      {"a handle", "@bo.two ", {"toggleRecipient f4"}, ""},
      {"two people of one name", "@bo ", {"setQuery @bo"}, "@bo "},
      {"the user themself", "@YOU ", {"toggleSelf"}, ""},
      {"a link",
       "check this https://x.example/1 ",
       {"clearSearch", "setUrl https://x.example/1", "setNote check this"},
       "check this"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    type(c.typed);
    EXPECT_EQ(ops.calls, c.calls);
    EXPECT_EQ(model->text(), c.text);
  }
}

TEST_F(TokenComposerModelTest, SearchWaitsForAPauseInTyping) {
  type("lu");
  clock.advance(300ms);
  type("lum");
  clock.advance(399ms);
  EXPECT_EQ(ops.calls.filter("search"), QStringList{});
  clock.advance(1ms);
  EXPECT_EQ(ops.calls, (QStringList{"setQuery lu", "setQuery lum", "search lum"}));
  ops.calls.clear();
  ops.state.searchSettled = true;
  type("lum ");  // the same query after trimming, already settled: nothing to do
  type("lum  ");
  clock.advance(1s);
  EXPECT_TRUE(ops.calls.isEmpty());
  type("");
  clock.advance(1s);
  EXPECT_EQ(ops.calls, QStringList{"setQuery "});
}

TEST_F(TokenComposerModelTest, SelectionOnlyChangesAndOpenCompositionsAreNotRead) {
  type("abc");
  ops.calls.clear();
  model->input("abc");  // the cursor moved
  model->input("abcд", true);
  EXPECT_TRUE(ops.calls.isEmpty());
  model->input("abcде");
  EXPECT_EQ(ops.calls, QStringList{"setQuery abcде"});
}

TEST_F(TokenComposerModelTest, ClosedMentionsNeverDeselectAndLockedRecipientsTakeNone) {
  ops.state.selectedRecipientIds = {"f1"};
  type("@ana ");
  EXPECT_EQ(ops.state.selectedRecipientIds, QStringList{"f1"});
  EXPECT_EQ(model->text(), "");
  ops.state.recipientsLocked = true;
  ops.calls.clear();
  type("@anatoly ");
  EXPECT_EQ(ops.calls, QStringList{"setQuery @anatoly"});
}

// The people a query finds are kept for the next keystrokes of the same book: typing on, back,
// with typos and into a changed book must find what a model that kept nothing finds.
TEST_F(TokenComposerModelTest, PeopleFoundWhileTypingOnAndBackAreThoseOfAFreshLook) {
  ops.state.recipients << person("f5", "Natasha Anders") << person("f6", "Leo");
  ops.state.recipients[5].username = "anders";
  const auto fresh = [this](const QString& query, bool exact = false) {
    const TokenComposerModel model(ops, AppLocalizations::lookup(QLocale(QLocale::English)), clock);
    return model.peopleAt(ops.state, query, exact);
  };
  const QStringList typed{"",     "@",      "@a",    "@an",  "@ana",  "@anat",  "@anta",  "@anat",
                          "@ana", "@an",    "@a",    "@and", "@ande", "@ander", "@andre", "@ande",
                          "@b",   "@bo",    "@bo t", "@bo",  "@y",    "@yo",    "@you",   "@yo",
                          "@n a", "@na an", "@zz",   "@z",   "@"};
  for (const QString& query : typed) {
    SCOPED_TRACE(query.toStdString());
    EXPECT_EQ(model->peopleAt(ops.state, query), fresh(query));
  }
  EXPECT_EQ(model->peopleAt(ops.state, "@an"), (QList<qsizetype>{0, 1, 5}));
  // Another book: nothing found in the last one is given again.
  ops.state.recipients[0].name = "Zoe";
  for (const QString query : {"@an", "@ana", "@zoe", "@zo"}) {
    SCOPED_TRACE(query.toStdString());
    EXPECT_EQ(model->peopleAt(ops.state, query), fresh(query));
  }
  EXPECT_EQ(model->peopleAt(ops.state, "@an"), (QList<qsizetype>{1, 5}));
  for (const QString query : {"ana", "bo.two", "anders", "you", "an"}) {
    SCOPED_TRACE(query.toStdString());
    EXPECT_EQ(model->peopleAt(ops.state, query, true), fresh(query, true));
  }
}

// The tokens that end the text, read as the patterns "(?:^|\s)@(\S*)\z", "(?:^|\s)@(\S+)\s\z" and
// "(?:^|\s)(\S+)\z" read them with Unicode properties: where the match begins and what it holds,
// for every white space and non-space of the basic plane as the separator.
TEST(TokenComposerTails, TheTokensThatEndATextAreThoseOfUnicodePatterns) {
  using Tail = TokenComposerModel::Tail;
  const struct {
    const char* pattern;
    Tail (*read)(QStringView);
  } readings[] = {{"(?:^|\\s)@(\\S*)\\z", TokenComposerModel::atTail},
                  {"(?:^|\\s)@(\\S+)\\s\\z", TokenComposerModel::atDone},
                  {"(?:^|\\s)(\\S+)\\z", TokenComposerModel::lastWord}};
  QStringList texts{"",           "@",           "@a",
                    "hi @",       "hi @bo",      "hi @bo ",
                    "hi @bo  ",   "@bo ",        "@ ",
                    "a@bo",       "a@bo ",       "@@bo",
                    "word",       "two words",   "ends \n",
                    "hi @bo\n",   "hi\t@x\n",    " lead",
                    "hi @bo\r\n", "x @b\u00e9 ", "\U0001F3B5 @\U0001F3B5"};
  for (int u = 1; u <= 0xFFFF; ++u) {
    if (QChar::isSurrogate(char32_t(u))) continue;
    const QChar c{char16_t(u)};
    texts << QStringLiteral("a") + c + QStringLiteral("@bo") + c;
  }
  for (const auto& reading : readings) {
    const QRegularExpression pattern(QString::fromLatin1(reading.pattern),
                                     QRegularExpression::UseUnicodePropertiesOption);
    for (const QString& text : texts) {
      SCOPED_TRACE(std::string(reading.pattern) + " on " + text.toStdString());
      const auto expected = pattern.match(text);
      const Tail tail = reading.read(text);
      ASSERT_EQ(tail.hasMatch(), expected.hasMatch());
      if (!expected.hasMatch()) continue;
      EXPECT_EQ(tail.start, expected.capturedStart());
      EXPECT_EQ(tail.captured, expected.captured(1));
    }
  }
}

TEST_F(TokenComposerModelTest, WithoutLiftsLinksAndTidiesSpaces) {
  const struct {
    QString text;
    QStringList links;
    QString result;
  } cases[] = {
      {"listen to https://a.example/1 , it's great",
       {"https://a.example/1"},
       "listen to, it's great"},
      {"https://a.example/1   https://b.example/2  tail",
       {"https://a.example/1", "https://b.example/2"},
       "tail"},
      {"x https://a.example/1 y https://a.example/1",
       {"https://a.example/1"},
       "x y https://a.example/1"},
  };
  for (const auto& c : cases) EXPECT_EQ(TokenComposerModel::without(c.text, c.links), c.result);
}

TEST_F(TokenComposerModelTest, RefusedLinksComeBackAfterTheWords) {
  ops.refused = {"https://a.example/1", "https://b.example/2"};
  type("two https://a.example/1 https://b.example/2");
  EXPECT_EQ(model->text(), "two https://a.example/1 https://b.example/2");
  EXPECT_EQ(model->refusedLinks(), (QStringList{"https://a.example/1", "https://b.example/2"}));
  ops.calls.clear();
  type("two https://a.example/1 https://b.example/2 more");  // refused links are not tried again
  EXPECT_TRUE(ops.calls.filter("setUrl").isEmpty());

  // The first refused, the second taken: the refused one stays out of the text.
  SetUp();
  ops.refused = {"https://a.example/1"};
  type("https://a.example/1 https://b.example/2");
  EXPECT_EQ(ops.calls.filter("setUrl"),
            (QStringList{"setUrl https://a.example/1", "setUrl https://b.example/2"}));
  EXPECT_EQ(ops.state.media->core().id, "m-https://b.example/2");
  EXPECT_EQ(model->text(), "");
  EXPECT_TRUE(model->refusedLinks().isEmpty());
}

TEST_F(TokenComposerModelTest, StageChangesMergeTheNoteAndEmptyTheField) {
  ops.state.note = "saved";
  type("check this https://x.example/1");
  EXPECT_TRUE(model->letterStage());
  EXPECT_EQ(model->text(), "saved check this");
  EXPECT_EQ(ops.state.note, "saved check this");

  ops.calls.clear();
  type("saved check this!");
  EXPECT_EQ(ops.calls, QStringList{"setNote saved check this!"});

  ops.state.media.reset();
  model->composerStateChanged();
  settle();
  EXPECT_FALSE(model->letterStage());
  EXPECT_EQ(model->text(), "");
}

TEST_F(TokenComposerModelTest, ASharedCaptionNamingTheItemIsDropped) {
  ops.state.media.reset();
  type("Song - Band https://x.example/1");
  EXPECT_EQ(model->text(), "");
  EXPECT_EQ(ops.state.note, "");

  SetUp();
  type("Song by someone https://x.example/1");
  EXPECT_EQ(model->text(), "Song by someone");
  EXPECT_EQ(ops.state.note, "Song by someone");
}

TEST_F(TokenComposerModelTest, APastedClipboardReplacesTheTextAndRetriesItsRefusedLinks) {
  EXPECT_FALSE(model->paste("   "));  // the view says the clipboard is empty
  EXPECT_TRUE(ops.calls.isEmpty());

  ops.refused = {"https://x/gone"};
  type("https://x/gone");
  settle();
  EXPECT_EQ(model->refusedLinks(), QStringList{"https://x/gone"});
  ops.refused.clear();
  ops.calls.clear();
  EXPECT_TRUE(model->paste("  listen https://x/gone "));
  settle();
  EXPECT_TRUE(ops.calls.contains("setUrl https://x/gone"));
  EXPECT_TRUE(model->refusedLinks().isEmpty());
}

TEST_F(TokenComposerModelTest, TheRefusalLineRetriesTheRefusedLinksStillInTheText) {
  ops.refused = {"https://x/gone"};
  type("https://x/gone");
  ops.state.error = std::make_exception_ptr(std::runtime_error("offline"));
  EXPECT_TRUE(model->refusalShown());
  EXPECT_FALSE(model->refusalText().isEmpty());
  EXPECT_TRUE(model->refusalRetryable());

  ops.refused.clear();
  ops.calls.clear();
  model->retryRefused();
  settle();
  EXPECT_TRUE(ops.calls.contains("setUrl https://x/gone"));
  EXPECT_TRUE(model->refusedLinks().isEmpty());

  // Once the user deletes the refused link, the line offers no retry.
  ops.state.media.reset();
  ops.refused = {"https://x/other"};
  type("https://x/other");
  type("");
  ops.state.error = std::make_exception_ptr(std::runtime_error("offline"));
  EXPECT_TRUE(model->refusalShown());
  EXPECT_FALSE(model->refusalRetryable());
}

// The hints: titles of the rows (a "*" marks a row that can't be taken) and the lit default.
class TokenComposerHintsTest : public TokenComposerModelTest {
 protected:
  HintList hints(const QString& text) {
    ops.state = ComposerState(ops.state);  // a fresh value: its matches are read anew
    return hintsOf(*model, ops.state, text, AppLocalizations::lookup(QLocale(QLocale::English)));
  }
  void take(const HintRow& row) {
    takeHint(*model, row, [this] { ops.calls << "invite"; });
  }
  static QStringList titles(const HintList& list) {
    QStringList out;
    for (const auto& row : list.rows)
      out << (row.selectable ? "" : "*") + row.title +
                 (row.subtitle.isEmpty() ? "" : " " + row.subtitle);
    return out;
  }
  void letterStage() {
    ops.state.stateType = StateType::success;
    ops.state.media = track("m");
    model->composerStateChanged();
    settle();
  }
};

TEST_F(TokenComposerHintsTest, TrackStageOffersRecentLibraryAndCatalogInThatOrder) {
  LastfmRecentTrack recent;
  recent.trackName = "Lumen";
  recent.artistName = "Aster";
  recent.url = "https://last.fm/lumen";
  recent.nowPlaying = true;
  ops.state.recentTracks = {recent};
  auto one = hints("");
  EXPECT_EQ(titles(one), QStringList{"Lumen Aster · now playing"});
  EXPECT_EQ(one.defaultLit, 0);  // Enter picks it

  ops.state.recentTracks.clear();
  ops.state.query = "zzz";
  for (const char* name : {"zzz one", "zzz two", "zzz three"}) {
    TrackSearchResult found;
    found.name = name;
    found.artistName = "X";
    ops.state.searchResults << found;
  }
  ops.state.searchSettled = true;
  auto several = hints("zzz");
  EXPECT_EQ(several.selectable(), 3);
  EXPECT_EQ(several.defaultLit, -1);  // nothing lit until an arrow key

  take(*several.selectableAt(1));
  EXPECT_EQ(ops.calls.last(), "pickSearchResult zzz two");

  ops.state.searchResults.clear();
  auto missed = hints("zzz");
  EXPECT_EQ(titles(missed), QStringList{"*Nothing found"});

  ops.state.isResolvingMedia = true;
  EXPECT_EQ(titles(hints("")), QStringList{"*"});  // one loading row
  ops.state.isResolvingMedia = false;
  ops.state.mediaLocked = true;
  EXPECT_TRUE(hints("").rows.isEmpty());
}

TEST_F(TokenComposerHintsTest, PeopleHintsAcrossTheLetter) {
  letterStage();
  // No text: everyone, "You" first, Someone new right after it, nothing lit.
  ops.state.selectedRecipientIds = {"f1"};
  auto everyone = hints("");
  EXPECT_EQ(titles(everyone),
            (QStringList{"You", "Someone new", "Ana", "Anatoly", "Bo @bo.one", "Bo @bo.two"}));
  EXPECT_EQ(everyone.defaultLit, -1);
  EXPECT_TRUE(everyone.rows[2].chosen);

  // "@" alone: everyone, the first lit.
  EXPECT_EQ(hints("hi @").defaultLit, 0);
  EXPECT_EQ(hints("hi @").rows.first().title, "You");

  // A mention matching nobody.
  EXPECT_EQ(titles(hints("hi @zed")), (QStringList{"*No one by that name", "Someone new"}));
  ops.state.invites = false;
  EXPECT_EQ(titles(hints("hi @zed")), QStringList{"*No one by that name"});

  // Locked recipients: no people, names or invites.
  ops.state.recipientsLocked = true;
  EXPECT_TRUE(hints("hi @an").rows.isEmpty());
  EXPECT_TRUE(hints("for anatoly").rows.isEmpty());
}

TEST_F(TokenComposerHintsTest, VibeAndNameSuggestionsForTheLastWord) {
  letterStage();
  ops.state.selectedRecipientIds = {"f1"};
  model->input("so happy");
  settle();
  auto happy = hints("so happy");
  ASSERT_FALSE(happy.rows.isEmpty());
  EXPECT_EQ(happy.rows.first().title, "Vibe: happy");
  EXPECT_TRUE(happy.rows.first().eager);
  EXPECT_EQ(happy.defaultLit, 0);
  take(happy.rows.first());
  EXPECT_TRUE(ops.calls.contains("setVibe joy"));
  EXPECT_EQ(model->text(), "so ");

  // The chosen vibe is not offered again.
  EXPECT_NE(hints("so happy").rows.first().title, "Vibe: happy");

  // Names: the first two people for the word, not "You" and not already chosen.
  auto names = hints("for ana");
  EXPECT_EQ(names.rows.first().title, "To: Anatoly");
  // A two-letter word: no suggestions.
  EXPECT_NE(hints("for bo").rows.first().kind, HintRow::name);
}

TEST_F(TokenComposerHintsTest, ALinkInANoteOffersOnlyReplaceTrack) {
  letterStage();
  model->input("also https://x/b");
  settle();
  auto replace = hints(model->text());
  EXPECT_EQ(titles(replace), QStringList{"Replace track"});
  take(replace.rows.first());
  settle();
  EXPECT_EQ(model->text(), "also");
  EXPECT_TRUE(ops.calls.contains("setUrl https://x/b"));

  ops.state.isResolvingMedia = true;
  EXPECT_EQ(titles(hints("x https://x/c")), QStringList{"*"});
  ops.state.isResolvingMedia = false;
  ops.state.mediaLocked = true;  // the link simply stays in the note
  EXPECT_NE(hints("x https://x/c").rows.first().kind, HintRow::replace);
}

TEST_F(TokenComposerHintsTest, RecipientsThatFailToLoadOfferARetryRow) {
  letterStage();
  ops.state.recipients.clear();
  ops.state.stateType = StateType::failure;
  auto failed = hints("");
  EXPECT_EQ(titles(failed), QStringList{"*Couldn't load recipients"});
  retryHint(*model, failed.rows.first());
  EXPECT_EQ(ops.calls.last(), "loadReferences");
  ops.state.stateType = StateType::loading;
  EXPECT_EQ(titles(hints("")), QStringList{"*"});
}

// Typing through a mention narrows the rows by key: the rows that stay keep their place in the
// view (no reset), the light follows its row, and a name that matches the same people changes
// no row at all.
TEST_F(TokenComposerHintsTest, TypingThroughAMentionMovesRowsByKey) {
  letterStage();
  TokenComposerHints panel(clock);
  panel.setEditor(model.get());
  int resets = 0;
  int removed = 0;
  int changed = 0;
  QObject::connect(&panel, &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(&panel, &QAbstractItemModel::rowsRemoved,
                   [&](const QModelIndex&, int first, int last) { removed += last - first + 1; });
  QObject::connect(&panel, &QAbstractItemModel::dataChanged, [&] { ++changed; });
  const auto titles = [&panel] {
    QStringList out;
    for (int i = 0; i < panel.count(); ++i) {
      out << panel.data(panel.index(i), TokenComposerHints::TitleRole).toString() +
                 (panel.data(panel.index(i), TokenComposerHints::LitRole).toBool() ? "*" : "");
    }
    return out;
  };

  type("hi @");
  EXPECT_EQ(titles(), (QStringList{"You*", "Ana", "Anatoly", "Bo", "Bo"}));
  resets = 0;
  removed = 0;
  type("hi @an");
  EXPECT_EQ(titles(), (QStringList{"Ana*", "Anatoly"}));
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(removed, 3);
  // Arrow Up lights the next row away from the field, by key.
  EXPECT_TRUE(panel.handleKey(Qt::Key_Up, Qt::NoModifier, false));
  EXPECT_EQ(titles(), (QStringList{"Ana", "Anatoly*"}));

  changed = 0;
  type("hi @ana");  // the same two people: nothing to tell the view but the light's return
  EXPECT_EQ(titles(), (QStringList{"Ana*", "Anatoly"}));
  EXPECT_LE(changed, 2);
  EXPECT_EQ(resets, 0);
}

// A stage change keeps the rows being left, and what the lines below them were drawn from, as
// they were, for the view's cross-fade.
TEST_F(TokenComposerHintsTest, TheRowsOfTheStageLeftStayUntilTheyHaveFaded) {
  TrackSearchResult found;
  found.name = "Lumen";
  found.artistName = "Aster";
  ops.state.query = "lumen";
  ops.state.searchResults = {found};
  ops.state.searchSettled = true;
  TokenComposerHints panel(clock);
  panel.setEditor(model.get());
  type("lumen");
  ASSERT_EQ(panel.count(), 1);
  EXPECT_EQ(panel.leaving()->count(), 0);

  letterStage();  // the track was taken
  ASSERT_EQ(panel.leaving()->count(), 1);
  EXPECT_EQ(panel.leaving()->data(panel.leaving()->index(0), TokenComposerHints::TitleRole),
            QVariant("Lumen"));
  EXPECT_NE(panel.data(panel.index(0), TokenComposerHints::TitleRole), QVariant("Lumen"));
  EXPECT_TRUE(panel.leaving()->active());
  EXPECT_FALSE(panel.leaving()->state().media);  // the track stage's lines
  EXPECT_EQ(panel.leaving()->text(), "lumen");
  int started = 0;
  QObject::connect(panel.leaving(), &LeavingHints::started, [&started] { ++started; });
  type("so");  // typing on leaves them as they were
  EXPECT_EQ(panel.leaving()->count(), 1);
  EXPECT_EQ(started, 0);
  panel.dropLeaving();
  EXPECT_EQ(panel.leaving()->count(), 0);
  EXPECT_FALSE(panel.leaving()->active());

  // Leaving the letter: its vibe and the refusal it showed stay with the lines, though the
  // state has moved on; with no rows, the lines alone leave.
  ops.state.vibe = Vibe::joy;
  ops.state.error = std::make_exception_ptr(std::runtime_error("refused"));
  ops.state.media = track("m", MediaStatus::failed);
  type("so ");
  ops.state.media.reset();
  ops.state.vibe.reset();
  ops.state.error = nullptr;
  model->composerStateChanged();
  settle();
  EXPECT_EQ(started, 1);
  ASSERT_TRUE(panel.leaving()->active());
  EXPECT_EQ(panel.leaving()->state().vibe, Vibe::joy);
  EXPECT_TRUE(panel.leaving()->state().media);
  EXPECT_TRUE(panel.leaving()->refusalShown());
  EXPECT_FALSE(panel.leaving()->refusalText().isEmpty());
  EXPECT_FALSE(model->refusalShown());
}

TEST_F(TokenComposerHintsTest, TheFieldsKeysTakeHintsAndSendThroughThePanel) {
  letterStage();
  TokenComposerHints panel(clock);
  panel.setEditor(model.get());
  int sends = 0;
  QObject::connect(&panel, &TokenComposerHints::sendRequested, [&] { ++sends; });

  type("so happy");
  ASSERT_GT(panel.count(), 0);
  EXPECT_EQ(panel.lit(), 0);
  EXPECT_TRUE(panel.data(panel.index(0), TokenComposerHints::LitRole).toBool());
  EXPECT_TRUE(panel.handleKey(Qt::Key_Return, Qt::NoModifier, false));
  EXPECT_TRUE(ops.calls.contains("setVibe joy"));
  EXPECT_EQ(sends, 0);

  // Nobody chosen: Ctrl+Enter can't send; with someone chosen it sends, unless a mention is
  // being typed.
  EXPECT_TRUE(panel.handleKey(Qt::Key_Return, Qt::ControlModifier, false));
  EXPECT_EQ(sends, 0);
  ops.state.selfSelected = true;
  type("so @an");
  EXPECT_TRUE(panel.handleKey(Qt::Key_Return, Qt::ControlModifier, false));
  EXPECT_EQ(sends, 0);
  type("so ");
  EXPECT_TRUE(panel.handleKey(Qt::Key_Return, Qt::ControlModifier, false));
  EXPECT_EQ(sends, 1);

  // Backspace on the empty note arms, then removes the track.
  type("");
  EXPECT_TRUE(panel.handleKey(Qt::Key_Backspace, Qt::NoModifier, false));
  EXPECT_TRUE(panel.armed());
  EXPECT_TRUE(panel.handleKey(Qt::Key_Backspace, Qt::NoModifier, true));
  EXPECT_TRUE(ops.calls.contains("clearTrack"));
}

}  // namespace
