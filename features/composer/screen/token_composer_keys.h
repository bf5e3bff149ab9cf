#pragma once

#include "core/utils/app_clock.h"

#include <chrono>
#include <optional>

namespace lyrette {

// What the key table reads and drives of the letter editor.
class TokenKeysPort {
 public:
  virtual ~TokenKeysPort() = default;
  // Hints that can be taken, and whether any hint is eager.
  virtual int selectableHints() const = 0;
  virtual bool hasEagerHint() const = 0;
  // Takes the selectable hint at index, or the first eager hint for -1.
  virtual void takeHint(int index) = 0;
  virtual void send() = 0;

  virtual bool fieldEmpty() const = 0;
  virtual bool fieldFocused() const = 0;
  virtual bool docked() const = 0;
  virtual bool hasMedia() const = 0;
  virtual bool mediaLocked() const = 0;
  virtual bool libraryOpen() const = 0;
  virtual bool mentionTyped() const = 0;

  virtual void closeLibrary() = 0;
  virtual void dropMention() = 0;  // removes the typed mention, then _afterPick
  virtual void clearField() = 0;   // an empty text, read as a change
  virtual void removeTrack() = 0;  // clearTrack and clearSearch
  virtual void unfocus() = 0;
  virtual void rebuild() = 0;
};

// The editor's key handler: which hint is lit, Enter and Tab taking hints (and guarding Enter
// for 300 ms after a take), arrows moving the light, Backspace arming then removing the track,
// and the Escape cascade.
class TokenComposerKeys {
 public:
  static constexpr std::chrono::milliseconds takeGuard{300};

  TokenComposerKeys(TokenKeysPort& port, const Clock& clock) : _port(port), _clock(clock) {}

  // key: a Qt::Key; modifiers: Qt::KeyboardModifiers. True when the key was handled.
  bool handleKey(int key, int modifiers, bool isRepeat);

  // The last input was the keyboard (hints light up only then).
  void setKeyboardMode(bool keys) { _keys = keys; }
  bool keyboardMode() const { return _keys; }
  // 0, or -1 when nothing is lit by default; set by every hint list.
  void setDefaultLit(int lit) { _defaultLit = lit; }
  // The lit position among the selectable hints, -1 for none.
  int lit() const;
  bool armed() const { return _armed; }
  bool highlighted() const { return _highlight.has_value(); }
  // A text change, a pick, or a stage change.
  void textChanged();
  void afterPick() { _highlight.reset(); }
  void stageChanged();

 private:
  bool _escape();

  TokenKeysPort& _port;
  const Clock& _clock;
  bool _keys = true;
  int _defaultLit = 0;
  std::optional<int> _highlight;
  bool _armed = false;
  std::optional<std::chrono::microseconds> _tookAt;
};

}  // namespace lyrette
