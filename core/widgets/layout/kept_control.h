#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QVariant>

namespace lyrette {

// A control kept to take the keyboard back later (the row a page was opened from). A list that
// reuses its rows may hand the kept row to another entry meanwhile (it scrolled out and back, or
// the entries changed places): a row says which entry it shows by its "rowId", which is kept
// with the control, and the control is then found again in the row that shows that entry, by the
// row's "mainControl" when it is that, else by where it sat in its row.
class KeptControl {
 public:
  KeptControl() = default;
  explicit KeptControl(QQuickItem* control);

  // The control, in the row of the entry it was kept for; none when no row shows that entry.
  QQuickItem* control() const;
  // The same, its list first scrolled to the entry when the entry is still listed but its row
  // scrolled out of view and was put aside.
  QQuickItem* broughtBack() const;

 private:
  QPointer<QQuickItem> _control;
  // The row around the control that names its entry, the list that holds the rows, the entry,
  // and where the control sits in its row.
  QPointer<QQuickItem> _row;
  QPointer<QQuickItem> _list;
  QVariant _rowId;
  QList<int> _path;
  // The control is the one its row names as its main control: found in another row by that name,
  // since a row's children move (a lifted row wraps them) and a new row's path may differ.
  bool _named = false;
};

}  // namespace lyrette
