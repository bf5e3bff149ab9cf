// The shell's keyboard commands: their table, and when the key hints show.

#include "features/shell/commands/shell_commands.h"
#include "core/l10n/app_localizations.h"
#include "core/widgets/keys/key_hints.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;
using namespace std::chrono_literals;

namespace {

TEST(ShellCommandTest, TheSheetRowsInEnglish) {
  const auto& english = AppLocalizations::lookup(QLocale(QLocale::English));
  QStringList rows;
  for (const ShellCommand command : enumValues<ShellCommand>()) {
    QStringList chords;
    for (const auto& activator : activatorsOf(command)) chords << keyCapsOf(activator).join(' ');
    rows << labelOf(command, english) + " | " + chords.join(" or ");
  }
  EXPECT_EQ(rows, (QStringList{"Library | Ctrl 1", "Mail | Ctrl 2", "Profile | Ctrl 3",
                               "Send a track | Ctrl N", "Paste a music link | Ctrl V",
                               "Search | Ctrl F", "Refresh the feed | Ctrl R or F5", "Back | Esc",
                               "Show keyboard shortcuts | ? or Ctrl /"}));
  EXPECT_EQ(shellCommandText(ShellCommand::shortcuts), "ShellCommand.shortcuts");
  EXPECT_EQ(openingOf(ShellTab::mail), ShellCommand::mail);
}

TEST(ShellCommandTest, WhichBindingsYieldToTextFieldsAndWhichHaveHints) {
  const auto shortcuts = activatorsOf(ShellCommand::shortcuts);
  EXPECT_TRUE(yieldsToTextFields(ShellCommand::shortcuts, shortcuts[0]));   // "?"
  EXPECT_FALSE(yieldsToTextFields(ShellCommand::shortcuts, shortcuts[1]));  // Ctrl+/
  EXPECT_TRUE(yieldsToTextFields(ShellCommand::paste, activatorsOf(ShellCommand::paste)[0]));
  EXPECT_FALSE(yieldsToTextFields(ShellCommand::library, activatorsOf(ShellCommand::library)[0]));
  EXPECT_EQ(shellHintChords(), (QMap<QString, QStringList>{{"library", {"Ctrl", "1"}},
                                                           {"mail", {"Ctrl", "2"}},
                                                           {"profile", {"Ctrl", "3"}},
                                                           {"compose", {"Ctrl", "N"}},
                                                           {"search", {"Ctrl", "F"}}}));
}

class KeyHintTimingTest : public ::testing::Test {
 protected:
  ManualClock clock;
  KeyHints hints;
  bool focused = true;
  KeyHintsController controller{hints, clock, [this] { return focused; }};
};

TEST_F(KeyHintTimingTest, HoldingCtrlForAQuarterSecondRevealsUntilItIsLetGo) {
  controller.keyDown(Qt::Key_Control);
  clock.advance(249ms);
  EXPECT_FALSE(hints.visible());
  controller.keyDown(Qt::Key_Control);  // a repeat does not restart the wait
  clock.advance(1ms);
  EXPECT_TRUE(hints.visible());
  controller.keyUp(Qt::Key_Control);
  EXPECT_FALSE(hints.visible());
}

TEST_F(KeyHintTimingTest, AQuickChordRevealsNothing) {
  controller.keyDown(Qt::Key_Control);
  clock.advance(100ms);
  controller.keyDown(Qt::Key_2);
  controller.commandRun(ShellCommand::mail);
  clock.advance(300ms);
  EXPECT_FALSE(hints.visible());
  EXPECT_EQ(hints.activeCommand(), "");
  // Letting the 2 go while Ctrl is still held waits again.
  controller.keyUp(Qt::Key_2);
  clock.advance(250ms);
  EXPECT_TRUE(hints.visible());
}

TEST_F(KeyHintTimingTest, ACommandRunWhileRevealedIsPressedUntilItsKeyIsLetGo) {
  controller.keyDown(Qt::Key_Control);
  clock.advance(250ms);
  controller.keyDown(Qt::Key_2);
  controller.commandRun(ShellCommand::mail);
  EXPECT_EQ(hints.activeCommand(), "mail");
  controller.commandRun(ShellCommand::refresh);  // no hint of its own
  EXPECT_EQ(hints.activeCommand(), "mail");
  controller.keyUp(Qt::Key_2);
  EXPECT_EQ(hints.activeCommand(), "");
  EXPECT_TRUE(hints.visible());
}

TEST_F(KeyHintTimingTest, WithoutFocusOrOnFocusLossNothingShows) {
  focused = false;
  controller.keyDown(Qt::Key_Control);
  clock.advance(1s);
  EXPECT_FALSE(hints.visible());
  EXPECT_EQ(clock.pendingTimers(), 0);

  focused = true;
  controller.keyUp(Qt::Key_Control);
  controller.keyDown(Qt::Key_Control);
  clock.advance(100ms);
  focused = false;  // lost while waiting
  clock.advance(150ms);
  EXPECT_FALSE(hints.visible());

  focused = true;
  controller.keyUp(Qt::Key_Control);
  controller.keyDown(Qt::Key_Control);
  clock.advance(250ms);
  ASSERT_TRUE(hints.visible());
  controller.conceal();
  EXPECT_FALSE(hints.visible());
}

}  // namespace
