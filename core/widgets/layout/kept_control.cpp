#include "core/widgets/layout/kept_control.h"

#include <QtQuick/private/qquickitemview_p.h>
#include <QAbstractItemModel>

namespace lyrette {

namespace {

constexpr char kRowId[] = "rowId";
constexpr char kMainControl[] = "mainControl";

// The child indices from row down to control.
QList<int> pathTo(const QQuickItem* row, const QQuickItem* control) {
  QList<int> path;
  for (const QQuickItem* at = control; at && at != row; at = at->parentItem())
    path.prepend(int(at->parentItem()->childItems().indexOf(const_cast<QQuickItem*>(at))));
  return path;
}

// The item at that path under row: the same control of another row.
QQuickItem* itemAt(QQuickItem* row, const QList<int>& path) {
  QQuickItem* found = row;
  for (int index : path) {
    const QList<QQuickItem*> children = found->childItems();
    if (index < 0 || index >= children.size()) return nullptr;
    found = children.at(index);
  }
  return found;
}

// Where the list view's model holds the entry named id by its rowId role; -1 when it holds none.
int entryIndex(const QQuickItemView* view, const QVariant& id) {
  auto* model = qobject_cast<QAbstractItemModel*>(view->model().value<QObject*>());
  if (!model) return -1;
  const int role = model->roleNames().key(kRowId, -1);
  if (role < 0) return -1;
  for (int row = 0; row < model->rowCount(); ++row) {
    if (model->index(row, 0).data(role) == id) return row;
  }
  return -1;
}

}  // namespace

QQuickItem* KeptControl::broughtBack() const {
  QQuickItem* found = control();
  auto* view = qobject_cast<QQuickItemView*>(_list ? _list->parentItem() : nullptr);
  if (!view) return found;
  // A row put aside by its list keeps its entry and still counts as visible: only one inside
  // the view's box shows.
  const auto boxOf = [](const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  };
  QQuickItem* row = found ? found : nullptr;
  while (row && row->parentItem() != _list) row = row->parentItem();
  if (row && boxOf(row).intersects(boxOf(view))) return found;
  const int index = entryIndex(view, _rowId);
  if (index < 0) return found;
  view->positionViewAtIndex(index, QQuickItemView::Contain);
  view->forceLayout();
  return control();
}

KeptControl::KeptControl(QQuickItem* control) : _control(control) {
  for (QQuickItem* at = control; at; at = at->parentItem()) {
    const QVariant id = at->property(kRowId);
    if (id.isValid()) {
      _row = at;
      _list = at->parentItem();
      _rowId = id;
      _path = pathTo(at, control);
      _named = qvariant_cast<QQuickItem*>(at->property(kMainControl)) == control;
      return;
    }
  }
}

QQuickItem* KeptControl::control() const {
  if (!_rowId.isValid()) return _control;
  if (_row && _row->isVisible() && _row->property(kRowId) == _rowId) return _control;
  // The row shows another entry now, was put aside while another row came to show it, or is
  // gone: the row that shows the entry is among the list's rows.
  if (_list) {
    for (QQuickItem* row : _list->childItems()) {
      if (row != _row && row->isVisible() && row->property(kRowId) == _rowId)
        return _named ? qvariant_cast<QQuickItem*>(row->property(kMainControl))
                      : itemAt(row, _path);
    }
  }
  return _row && _row->property(kRowId) == _rowId ? _control.data() : nullptr;
}

}  // namespace lyrette
