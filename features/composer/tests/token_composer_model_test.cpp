#include "features/composer/widgets/token_composer_model.h"
#include "core/app/l10n/app_localizations.h"
#include "features/composer/controllers/composer_ops.h"
#include "features/composer/controllers/composer_state.h"
#include "features/composer/tests/composer_fakes.h"
#include "tests/support/testing.h"

#include <QCoreApplication>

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

  ComposerState state;
  std::set<QString> refused;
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

}  // namespace
