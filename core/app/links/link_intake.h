#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lyrette {

// The process's one intake of incoming events: one slot per kind, each handed on once a
// user is signed in. Only the slots exist so far; the link formats and the handlers that
// fill and drain them come with the shell's navigation.
class LinkIntake : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the process")
  Q_PROPERTY(QString invite READ invite NOTIFY inviteChanged)
  Q_PROPERTY(QString shortcut READ shortcut NOTIFY shortcutChanged)
  Q_PROPERTY(QString push READ push NOTIFY pushChanged)
  Q_PROPERTY(QString sharedText READ sharedText NOTIFY sharedTextChanged)
  Q_PROPERTY(QString droppedText READ droppedText NOTIFY droppedTextChanged)

 public:
  using QObject::QObject;

  QString invite() const { return _invite; }
  QString shortcut() const { return _shortcut; }
  QString push() const { return _push; }
  QString sharedText() const { return _sharedText; }
  QString droppedText() const { return _droppedText; }

  // Text dropped on the window: blank text is dropped with a warning; any other text fills
  // the dropped-text slot whole, untrimmed. Never throws.
  void offerDropped(const QString& text);

  // The invite slot: a later token replaces one not taken yet; taking empties the slot, so a
  // link is handled once.
  void offerInvite(const QString& token);
  std::optional<QString> takeInvite();

 Q_SIGNALS:
  void inviteChanged();
  void shortcutChanged();
  void pushChanged();
  void sharedTextChanged();
  void droppedTextChanged();

 private:
  QString _invite;
  QString _shortcut;
  QString _push;
  QString _sharedText;
  QString _droppedText;
};

}  // namespace lyrette
