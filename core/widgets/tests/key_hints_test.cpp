#include "core/widgets/keys/key_hints.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

const KeyHints::Chords kChords{{"library", {"Ctrl", "1"}}, {"search", {"Ctrl", "K"}}, {"odd", {}}};

TEST(KeyHintsTest, NotifiesOnlyWhenContentChanges) {
  KeyHints hints;
  QSignalSpy chords(&hints, &KeyHints::chordsChanged);
  QSignalSpy visible(&hints, &KeyHints::visibleChanged);
  QSignalSpy active(&hints, &KeyHints::activeCommandChanged);
  hints.setChords(kChords);
  hints.setChords(KeyHints::Chords(kChords));  // an equal map, built anew
  hints.setVisible(true);
  hints.setVisible(true);
  hints.setActiveCommand("search");
  hints.setActiveCommand(QStringLiteral("sea") + "rch");
  EXPECT_EQ(chords.count(), 1);
  EXPECT_EQ(visible.count(), 1);
  EXPECT_EQ(active.count(), 1);
  auto changed = kChords;
  changed["search"] = {"Ctrl", "F"};
  hints.setChords(changed);
  EXPECT_EQ(chords.count(), 2);
}

TEST(KeyHintsTest, BadgeShowsTheLastKeyOnlyWhereAChordExists) {
  KeyHints hints;
  hints.setChords(kChords);
  EXPECT_EQ(hints.chordOf("library"), (QStringList{"Ctrl", "1"}));
  EXPECT_EQ(hints.chordOf("paste"), std::nullopt);
  EXPECT_EQ(hints.chordOf(""), std::nullopt);
  EXPECT_EQ(hints.badgeOf("paste", true), std::nullopt);
  EXPECT_EQ(hints.badgeOf("", true), std::nullopt);
  EXPECT_EQ(hints.badgeOf("odd", true), std::nullopt);  // an empty chord holds nothing

  EXPECT_EQ(hints.badgeOf("library", true), (KeyHintBadge{"1", false, false}));
  hints.setVisible(true);
  hints.setActiveCommand("search");
  EXPECT_EQ(hints.badgeOf("library", true), (KeyHintBadge{"1", true, false}));
  EXPECT_EQ(hints.badgeOf("search", true), (KeyHintBadge{"K", true, true}));
  // A glyph on a hidden tab shows nothing, not even when its shortcut is pressed.
  EXPECT_EQ(hints.badgeOf("search", false), (KeyHintBadge{"K", false, false}));
}

}  // namespace
