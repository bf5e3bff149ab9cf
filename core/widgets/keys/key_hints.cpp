#include "core/widgets/keys/key_hints.h"

namespace lyrette {

KeyHints::KeyHints(QObject* parent) : QObject(parent) {}

QVariantMap KeyHints::chordsVariant() const {
  QVariantMap map;
  for (auto it = _chords.cbegin(); it != _chords.cend(); ++it) map.insert(it.key(), it.value());
  return map;
}

void KeyHints::setChordsVariant(const QVariantMap& chords) {
  Chords converted;
  for (auto it = chords.cbegin(); it != chords.cend(); ++it)
    converted.insert(it.key(), it.value().toStringList());
  setChords(converted);
}

void KeyHints::setChords(const Chords& chords) {
  if (chords == _chords) return;
  _chords = chords;
  Q_EMIT chordsChanged();
}

void KeyHints::setVisible(bool visible) {
  if (visible == _visible) return;
  _visible = visible;
  Q_EMIT visibleChanged();
}

void KeyHints::setActiveCommand(const QString& command) {
  if (command == _active) return;
  _active = command;
  Q_EMIT activeCommandChanged();
}

std::optional<QStringList> KeyHints::chordOf(const QString& command) const {
  if (command.isEmpty()) return std::nullopt;
  const auto it = _chords.constFind(command);
  if (it == _chords.cend()) return std::nullopt;
  return it.value();
}

QStringList KeyHints::chordLabels(const QString& command) const {
  return chordOf(command).value_or(QStringList{});
}

std::optional<KeyHintBadge> KeyHints::badgeOf(const QString& command, bool tickersEnabled) const {
  const auto chord = chordOf(command);
  if (!chord || chord->isEmpty()) return std::nullopt;
  const bool shown = _visible && tickersEnabled;
  return KeyHintBadge{chord->last(), shown, shown && _active == command};
}

}  // namespace lyrette
