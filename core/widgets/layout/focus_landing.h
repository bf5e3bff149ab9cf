#pragma once

#include "core/widgets/layout/kept_control.h"

#include <QMetaProperty>
#include <QPointer>
#include <QQuickItem>

#include <vector>

class QQuickWindow;

namespace lyrette {

// Where the keyboard lands in a pane (a page, a sheet's content, a card): on the control the
// pane names through its `mainControl` property (its first row, say), else on its first control
// that types no text (single keys stay the shell's commands), else on its first control.
class FocusLanding {
 public:
  // The pane's named main control while it can take the keyboard; none otherwise.
  static QQuickItem* mainControlOf(const QQuickItem* pane);
  // The pane's `mainControl` property, built or not; invalid when it names none.
  static QMetaProperty mainControlProperty(const QQuickItem* pane);
  // The first control inside pane in Tab order that types no text, else the first; none without.
  static QQuickItem* controlWithin(QQuickItem* pane);
  // The named main control, else the first control within.
  static QQuickItem* landingIn(QQuickItem* pane);
  // Whether the focus given to item ends in a text field (a scope hands it to its own).
  static bool typesText(QQuickItem* item);
  // Whether control can take the keyboard: in a window, shown and enabled all the way up.
  static bool stands(const QQuickItem* control);
};

// What held the keyboard when a page, a sheet or a dialog opened, to give it back when that
// closes, whichever way it was opened and closed: to that control while it still stands; when it
// went (a row blocked or archived from it), to the control after it in its pane, or the one
// before; else to the main control of the innermost pane around it that still stands. The
// control the user acted on holds the keyboard (a tap, a key and an assistive press all give it
// the focus), so this is the opener.
class FocusReturn {
 public:
  FocusReturn() = default;
  explicit FocusReturn(QQuickItem* opener);
  // What holds the keyboard in window now.
  static FocusReturn ofFocus(const QQuickWindow* window);

  // The opener, in the row of the entry it was opened from (a list may hand its rows to others).
  QQuickItem* opener() const { return _opener.control(); }
  // Gives the keyboard back, to a control inside within when one is given; false when nothing
  // it remembers still stands there.
  bool giveBack(Qt::FocusReason reason, const QQuickItem* within = nullptr) const;

 private:
  KeptControl _opener;
  // The controls after it in Tab order, then those before it, nearest first: a row that goes
  // with the opener's has its neighbours to stand in.
  std::vector<QPointer<QQuickItem>> _neighbours;
  // The panes around the opener that name a main control, innermost first.
  std::vector<QPointer<QQuickItem>> _panes;
};

}  // namespace lyrette
