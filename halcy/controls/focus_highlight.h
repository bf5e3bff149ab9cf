#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

class QJSEngine;
class QKeyEvent;
class QQmlEngine;
class QQuickItem;

namespace halcy {

// Whether focus marks show: the keyboard brought the focus. A key that moves or acts (Tab,
// Shift+Tab, an arrow, Return, Escape, a shortcut) turns the marks on; a mouse, touch or pen
// press turns them off, and a focus moved for the user after it shows none; typing text
// changes nothing. Until the first pointer press they show: on a desktop the focus a screen
// opens on is the keyboard's, so the first Tab moves on from a control the user saw it on.
// Every focus ring, row ink and tappable area asks here, so one rule holds for all of them.
class HalcyFocusHighlight final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool keyboard READ keyboard NOTIFY changed)
  // The focus mark's one colour, in both themes.
  Q_PROPERTY(QColor color READ color CONSTANT)

 public:
  // The process's one tracker; it watches the application's input from the application's start.
  static HalcyFocusHighlight* instance();
  static HalcyFocusHighlight* create(QQmlEngine*, QJSEngine*);

  bool keyboard() const { return _keyboard; }
  static QColor color();
  // Whether the item's focus mark shows: it holds the active focus and the keyboard brought it.
  static bool shows(const QQuickItem* item);
  // Whether a key press turns the marks on: anything but text typed into a field.
  static bool fromKeyboard(const QKeyEvent& event);

 Q_SIGNALS:
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HalcyFocusHighlight();
  void setKeyboard(bool keyboard);

  bool _keyboard = true;
};

}  // namespace halcy
