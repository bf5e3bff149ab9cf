#include "core/widgets/layout/report_size.h"

#include <QQuickWindow>

namespace lyrette {

ReportSize::ReportSize(QQuickItem* parent) : QQuickItem(parent) {}

void ReportSize::itemChange(ItemChange change, const ItemChangeData& value) {
  QQuickItem::itemChange(change, value);
  if (change == ItemChildAddedChange && !_child) watch(value.item);
  if (change == ItemSceneChange && !value.window) disconnect(_pending);
  if (change == ItemSceneChange && value.window) measured();
}

void ReportSize::watch(QQuickItem* child) {
  _child = child;
  for (const auto& connection : _watching) disconnect(connection);
  _watching = {connect(child, &QQuickItem::widthChanged, this, &ReportSize::measured),
               connect(child, &QQuickItem::heightChanged, this, &ReportSize::measured)};
  measured();
}

void ReportSize::measured() {
  if (!_child) return;
  const QSizeF size = _child->size();
  setImplicitSize(size.width(), size.height());
  if (_reported == size || !window()) return;
  _reported = size;
  disconnect(_pending);
  // The frame that lays the child out ends first; a view gone by then hears nothing.
  _pending = connect(
      window(), &QQuickWindow::frameSwapped, this,
      [this] {
        disconnect(_pending);
        if (window() && _reported) Q_EMIT sizeReported(*_reported);
      },
      Qt::QueuedConnection);
  window()->update();
}

}  // namespace lyrette
