#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace lyrette {

// What a glyph bound to a command shows in its corner.
struct KeyHintBadge {
  QString label;  // the key that completes the shortcut
  bool shown = false;
  bool highlighted = false;
  bool operator==(const KeyHintBadge&) const = default;
};

// The shortcut labels of the shell's commands and whether they are revealed. Commands are named
// by the shell; each property notifies only when its content really changes, so glyphs are not
// rebuilt by a scope rebuilt with equal values.
class KeyHints : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("supplied by the shell")
  Q_PROPERTY(QVariantMap chords READ chordsVariant WRITE setChordsVariant NOTIFY chordsChanged)
  Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
  Q_PROPERTY(
      QString activeCommand READ activeCommand WRITE setActiveCommand NOTIFY activeCommandChanged)

 public:
  using Chords = QMap<QString, QStringList>;

  explicit KeyHints(QObject* parent = nullptr);

  const Chords& chords() const { return _chords; }
  QVariantMap chordsVariant() const;
  void setChords(const Chords& chords);
  // From QML: each command's list of key labels.
  void setChordsVariant(const QVariantMap& chords);
  bool visible() const { return _visible; }
  void setVisible(bool visible);
  // Empty when no shortcut is being pressed.
  const QString& activeCommand() const { return _active; }
  void setActiveCommand(const QString& command);

  // The command's key labels; none for no command, or a command without an entry.
  std::optional<QStringList> chordOf(const QString& command) const;
  // The same for QML: empty when there is none.
  Q_INVOKABLE QStringList chordLabels(const QString& command) const;
  // The corner cap of a glyph bound to command; none when the command has no chord (the glyph
  // then shows nothing). tickersEnabled: the glyph sits on an active, visible screen.
  std::optional<KeyHintBadge> badgeOf(const QString& command, bool tickersEnabled) const;

 Q_SIGNALS:
  void chordsChanged();
  void visibleChanged();
  void activeCommandChanged();

 private:
  Chords _chords;
  bool _visible = false;
  QString _active;
};

}  // namespace lyrette
