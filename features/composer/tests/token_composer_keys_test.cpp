#include "features/composer/screen/token_composer_keys.h"
#include "core/utils/app_clock.h"
#include "features/composer/screen/token_composer_actions.h"

#include <gtest/gtest.h>

#include <Qt>

using namespace lyrette;
using namespace std::chrono_literals;

namespace {

// The editor as the key table sees it, recording what the keys did.
struct Editor : TokenKeysPort {
  int selectable = 0;
  bool eager = false;
  bool empty = true;
  bool focused = true;
  bool isDocked = false;
  bool media = false;
  bool locked = false;
  bool library = false;
  bool mention = false;
  QStringList did;

  int selectableHints() const override { return selectable; }
  bool hasEagerHint() const override { return eager; }
  void takeHint(int index) override { did << QStringLiteral("take %1").arg(index); }
  void send() override { did << "send"; }
  bool fieldEmpty() const override { return empty; }
  bool fieldFocused() const override { return focused; }
  bool docked() const override { return isDocked; }
  bool hasMedia() const override { return media; }
  bool mediaLocked() const override { return locked; }
  bool libraryOpen() const override { return library; }
  bool mentionTyped() const override { return mention; }
  void closeLibrary() override { did << "close library", library = false; }
  void dropMention() override { did << "drop mention", mention = false; }
  void clearField() override { did << "clear field", empty = true; }
  void removeTrack() override { did << "remove track", media = false; }
  void unfocus() override { did << "unfocus", focused = false; }
  void rebuild() override {}
};

class TokenComposerKeysTest : public ::testing::Test {
 protected:
  bool press(int key, int modifiers = Qt::NoModifier, bool repeat = false) {
    return keys.handleKey(key, modifiers, repeat);
  }
  Editor editor;
  ManualClock clock;
  TokenComposerKeys keys{editor, clock};
};

TEST_F(TokenComposerKeysTest, EnterAndTabTakeTheLitHintThenEnterWaits300msBeforeSending) {
  editor.selectable = 1;
  EXPECT_TRUE(press(Qt::Key_Return));
  editor.selectable = 0;  // nothing left to take
  clock.advance(299ms);
  EXPECT_TRUE(press(Qt::Key_Enter));
  EXPECT_EQ(editor.did, QStringList{"take 0"});
  clock.advance(1ms);
  EXPECT_TRUE(press(Qt::Key_Return));
  EXPECT_EQ(editor.did, (QStringList{"take 0", "send"}));
}

TEST_F(TokenComposerKeysTest, TabTakesOnlyWhatIsTypedOrLitElseMovesOn) {
  struct Case {
    const char* name;
    int selectable;
    bool eager;
    bool empty;
    bool arrowLit;
    bool handled;
    QStringList did;
  } cases[] = {
      {"typed text takes the default-lit hint", 2, false, false, false, true, {"take 0"}},
      {"typed text takes an eager hint", 0, true, false, false, true, {"take -1"}},
      {"an empty field moves on past the default-lit hint", 2, false, true, false, false, {}},
      {"an empty field moves on past an eager hint", 0, true, true, false, false, {}},
      {"typed text with nothing to take moves on", 0, false, false, false, false, {}},
      {"a hint the arrows lit is taken on an empty field", 2, false, true, true, true, {"take 1"}},
  };
  for (const auto& c : cases) {
    TokenComposerKeys table(editor, clock);
    editor = Editor{};
    editor.selectable = c.selectable;
    editor.eager = c.eager;
    editor.empty = c.empty;
    if (c.arrowLit) {
      table.handleKey(Qt::Key_Up, Qt::NoModifier, false);
      table.handleKey(Qt::Key_Up, Qt::NoModifier, false);
    }
    EXPECT_EQ(table.handleKey(Qt::Key_Tab, Qt::NoModifier, false), c.handled) << c.name;
    EXPECT_EQ(editor.did, c.did) << c.name;
  }
}

TEST_F(TokenComposerKeysTest, TheFirstEagerHintIsTakenWhenNothingIsLit) {
  editor.selectable = 2;
  keys.setDefaultLit(-1);
  editor.eager = true;
  editor.empty = false;
  EXPECT_TRUE(press(Qt::Key_Tab));
  EXPECT_EQ(editor.did, QStringList{"take -1"});
}

TEST_F(TokenComposerKeysTest, ModifiersAndRepeatsOfEnter) {
  editor.selectable = 1;
  editor.empty = false;
  struct Case {
    const char* name;
    int key;
    int modifiers;
    bool repeat;
    bool handled;
    QStringList did;
  } cases[] = {
      {"Ctrl+Enter sends while a hint is lit",
       Qt::Key_Return,
       Qt::ControlModifier,
       false,
       true,
       {"send"}},
      {"Meta+Enter sends too", Qt::Key_Enter, Qt::MetaModifier, false, true, {"send"}},
      {"a repeat of Ctrl+Enter sends again",
       Qt::Key_Return,
       Qt::ControlModifier,
       true,
       true,
       {"send"}},
      {"Shift+Enter is left to the field", Qt::Key_Return, Qt::ShiftModifier, false, false, {}},
      {"Shift+Tab is left to the field", Qt::Key_Tab, Qt::ShiftModifier, false, false, {}},
      {"a repeat of Enter is swallowed", Qt::Key_Return, Qt::NoModifier, true, true, {}},
      {"a repeat of Tab is swallowed", Qt::Key_Tab, Qt::NoModifier, true, true, {}},
      {"any other key is left alone", Qt::Key_A, Qt::NoModifier, false, false, {}},
  };
  for (const auto& c : cases) {
    editor.did.clear();
    EXPECT_EQ(press(c.key, c.modifiers, c.repeat), c.handled) << c.name;
    EXPECT_EQ(editor.did, c.did) << c.name;
  }
}

TEST_F(TokenComposerKeysTest, ArrowsMoveTheLightAwayFromTheFieldAndStopAtTheEnds) {
  EXPECT_FALSE(press(Qt::Key_Up));  // no hint: the caret moves
  editor.selectable = 3;
  keys.setDefaultLit(-1);
  EXPECT_EQ(keys.lit(), -1);
  EXPECT_TRUE(press(Qt::Key_Down));  // from nothing, either arrow lights the first
  EXPECT_EQ(keys.lit(), 0);
  press(Qt::Key_Up);
  press(Qt::Key_Up);
  press(Qt::Key_Up);
  EXPECT_EQ(keys.lit(), 2);
  keys.textChanged();
  EXPECT_EQ(keys.lit(), -1);

  // The pointer lights nothing.
  press(Qt::Key_Up);
  keys.setKeyboardMode(false);
  EXPECT_EQ(keys.lit(), -1);
}

TEST_F(TokenComposerKeysTest, BackspaceArmsThenRemovesTheTrack) {
  editor.media = true;
  EXPECT_TRUE(press(Qt::Key_Backspace));
  EXPECT_TRUE(keys.armed());
  keys.textChanged();  // typing in between disarms
  EXPECT_FALSE(keys.armed());
  press(Qt::Key_Backspace, Qt::NoModifier, true);
  EXPECT_TRUE(press(Qt::Key_Backspace, Qt::NoModifier, true));  // repeats count
  EXPECT_EQ(editor.did, QStringList{"remove track"});
  EXPECT_FALSE(keys.armed());

  // Ordinary deletion otherwise.
  editor.media = true;
  editor.locked = true;
  EXPECT_FALSE(press(Qt::Key_Backspace));
  editor.locked = false;
  editor.empty = false;
  EXPECT_FALSE(press(Qt::Key_Backspace));
}

TEST_F(TokenComposerKeysTest, EscapeUndoesOneThingAtATime) {
  editor.library = true;
  editor.mention = true;
  editor.selectable = 2;
  editor.isDocked = true;
  editor.empty = false;
  press(Qt::Key_Up);  // a highlight
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_FALSE(keys.highlighted());
  EXPECT_EQ(editor.did, (QStringList{"close library", "drop mention", "clear field", "unfocus"}));

  // Armed, then highlighted.
  editor.did.clear();
  editor.media = true;
  editor.focused = true;
  press(Qt::Key_Backspace);
  press(Qt::Key_Up);
  EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_FALSE(keys.armed());
  EXPECT_TRUE(keys.highlighted());
  EXPECT_TRUE(press(Qt::Key_Escape));
  EXPECT_FALSE(keys.highlighted());

  // In the layer, with nothing to undo, Escape is left to the layer.
  editor.isDocked = false;
  EXPECT_FALSE(press(Qt::Key_Escape));
}

}  // namespace

// The hint list beside an on-screen keyboard: whole unless a docked editor is used by pointer
// while a keyboard with a known open height is part-way closed.
TEST(TokenComposerFoldTest, TheHintListFoldsWithAKeyboardDraggedAwayFromADockedField) {
  struct Case {
    bool keys;
    bool docked;
    keyboard_metrics::KeyboardMetrics metrics;
    double fold;
  };
  const Case cases[] = {
      {false, true, {.height = 150, .openHeight = 300, .dragging = true}, 0.5},
      {false, true, {.height = 0, .openHeight = 300}, 0},
      {false, true, {.height = 300, .openHeight = 300}, 1},
      {true, true, {.height = 150, .openHeight = 300, .dragging = true}, 1},    // keyboard mode
      {false, false, {.height = 150, .openHeight = 300, .dragging = true}, 1},  // a layer
      {false, true, {}, 1},  // no on-screen keyboard (a desktop)
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(hintListFold(c.keys, c.docked, c.metrics), c.fold)
        << c.keys << c.docked << c.metrics.toString().toStdString();
  }
}
