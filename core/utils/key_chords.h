#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <variant>

namespace lyrette {

// One key with the modifiers it requires (and no others).
struct SingleActivator {
  Qt::Key key = Qt::Key_unknown;
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool meta = false;
  friend bool operator==(const SingleActivator&, const SingleActivator&) = default;
};

// A typed character, whatever keys produce it (the app declares only "?").
struct CharacterActivator {
  QString character;
  friend bool operator==(const CharacterActivator&, const CharacterActivator&) = default;
};

// What a shortcut listens for. A key sequence of chords typed one after another is neither of the
// two kinds above and has no key caps.
using ShortcutActivator = std::variant<SingleActivator, CharacterActivator, QKeySequence>;

// Control plus the key, nothing else: the chord of the app's commands.
SingleActivator commandKey(Qt::Key key);

// Whether the key is Control (Qt reports both Control keys as one).
bool isCommandModifier(Qt::Key key);

// The caps shown for a shortcut: "Ctrl", "Win", "Alt", "Shift" as required, then the key ("Esc"
// for Escape, else the key's own label); "?" for a character activator. Throws
// std::invalid_argument for any other activator.
QStringList keyCapsOf(const ShortcutActivator& activator);

}  // namespace lyrette
