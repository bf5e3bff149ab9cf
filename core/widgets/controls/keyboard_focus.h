#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQuickItem>

namespace lyrette {

// Where the keyboard goes when the user acts, for the views.
//
// The control the user acts on holds the keyboard, whichever way it was acted on, so that what
// it opens gives the keyboard back there when it closes: a tap takes it without a ring, except
// from a field being typed in (a chip or a hint tapped beside it keeps the field's caret); an
// assistive press (a screen reader's, or a switch's) always takes it, as a key on it would have.
//
// A field the user leaves (Escape, Enter in a search) hands the keyboard to the main control of
// the page around it, never to its own container, where typing would go nowhere.
class KeyboardFocus : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // Before the control's action runs.
  Q_INVOKABLE static void tapped(QQuickItem* control);
  Q_INVOKABLE static void pressedByAssistant(QQuickItem* control);
  // The keyboard leaves field (or its editor) for the main control of the innermost pane around
  // it that names one; false, and nothing changes, when none does.
  Q_INVOKABLE static bool leaveField(QQuickItem* field);
  // A pane shown again (its tab chosen) takes the keyboard on its main control, from whatever it
  // was left on inside it (a card's note, where typing would go into the note), or from around
  // it; not from a sheet over it.
  Q_INVOKABLE static void landOnMainControl(QQuickItem* pane);
};

}  // namespace lyrette
