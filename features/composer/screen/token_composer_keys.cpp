#include "features/composer/screen/token_composer_keys.h"

#include <Qt>

#include <algorithm>

namespace lyrette {

int TokenComposerKeys::lit() const {
  if (!_keys) return -1;
  const int wanted = _highlight.value_or(_defaultLit);
  return std::clamp(wanted, -1, _port.selectableHints() - 1);
}

void TokenComposerKeys::textChanged() {
  _armed = false;
  _highlight.reset();
}

void TokenComposerKeys::stageChanged() {
  _armed = false;
  _highlight.reset();
}

bool TokenComposerKeys::handleKey(int key, int modifiers, bool isRepeat) {
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  const bool tab = key == Qt::Key_Tab;
  if (enter && (modifiers & (Qt::ControlModifier | Qt::MetaModifier))) {
    _port.send();
    return true;
  }
  if (enter || tab) {
    if (modifiers & Qt::ShiftModifier) return false;
    const int litNow = lit();
    // Tab completes typed text or takes a hint the arrows lit; otherwise it moves on, so the
    // keyboard is never held in the field.
    if (tab && !_highlight && (_port.fieldEmpty() || (litNow < 0 && !_port.hasEagerHint()))) {
      return false;
    }
    if (isRepeat) return true;
    if (litNow >= 0 || _port.hasEagerHint()) {
      _port.takeHint(litNow);
      _tookAt = _clock.elapsed();
      return true;
    }
    if (enter && !(_tookAt && _clock.elapsed() - *_tookAt < takeGuard)) _port.send();
    return true;
  }
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    const int selectable = _port.selectableHints();
    if (selectable == 0) return false;
    // The hints stand bottom-up: Up moves away from the field.
    const int next = lit() + (key == Qt::Key_Up ? 1 : -1);
    _highlight = std::clamp(next, 0, selectable - 1);
    _port.rebuild();
    return true;
  }
  if (key == Qt::Key_Backspace) {
    if (!_port.fieldEmpty() || !_port.hasMedia() || _port.mediaLocked()) return false;
    if (_armed) {
      _armed = false;
      _port.removeTrack();
    } else {
      _armed = true;
      _port.rebuild();
    }
    return true;
  }
  if (key == Qt::Key_Escape) return _escape();
  return false;
}

bool TokenComposerKeys::_escape() {
  if (_port.libraryOpen()) {
    _port.closeLibrary();
    return true;
  }
  if (_port.mentionTyped()) {
    _port.dropMention();
    afterPick();
    return true;
  }
  if (_armed) {
    _armed = false;
    _port.rebuild();
    return true;
  }
  if (_highlight) {
    _highlight.reset();
    _port.rebuild();
    return true;
  }
  if (!_port.hasMedia() && !_port.fieldEmpty()) {
    _port.clearField();
    return true;
  }
  if (_port.docked() && _port.fieldFocused()) {
    _port.unfocus();
    return true;
  }
  return false;
}

}  // namespace lyrette
