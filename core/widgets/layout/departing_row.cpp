#include "core/widgets/layout/departing_row.h"

#include "core/app/theme/motion_context.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QtQuick/private/qquickitemview_p.h>
#include <QtQuick/private/qquicklistview_p.h>

#include <QEasingCurve>
#include <QVariantAnimation>

#include <algorithm>
#include <limits>

namespace lyrette {

namespace {

constexpr auto kFollowedChildChanges = QQuickItemPrivate::Geometry | QQuickItemPrivate::Destroyed;

}  // namespace

DepartingRow::DepartingRow(QQuickItem* parent) : QQuickItem(parent) {}

DepartingRow::~DepartingRow() {
  for (QQuickItem* child : childItems())
    QQuickItemPrivate::get(child)->removeItemChangeListener(this, kFollowedChildChanges);
}

void DepartingRow::setDeparting(bool departing) {
  if (departing == _departing) return;
  _departing = departing;
  Q_EMIT departingChanged();
  const double target = departing ? 0 : 1;
  // Built departing, handed another item or under reduced motion: no motion.
  if (!isComponentComplete() || _recycling || MotionContext::reducedAt(this)) {
    if (_motion) _motion->stop();
    setPresence(target);
    return;
  }
  if (!_motion) {
    _motion = std::make_unique<QVariantAnimation>();
    _motion->setDuration(300);
    _motion->setEasingCurve(QEasingCurve::InCubic);
    connect(_motion.get(), &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setPresence(value.toDouble()); });
  }
  _motion->stop();
  _motion->setStartValue(_presence);
  _motion->setEndValue(target);
  _motion->start();
}

void DepartingRow::setRecycling(bool recycling) {
  if (recycling == _recycling) return;
  _recycling = recycling;
  if (recycling && _motion && _motion->state() == QAbstractAnimation::Running) {
    _motion->stop();
    setPresence(_departing ? 0 : 1);
  }
  Q_EMIT recyclingChanged();
}

void DepartingRow::setPresence(double presence) {
  if (presence == _presence) return;
  _presence = presence;
  setOpacity(presence);
  setClip(presence < 1);
  setImplicitHeight(_content.height() * presence);
  Q_EMIT presenceChanged();
}

void DepartingRow::setColumnWidth(double width) {
  if (width == _columnWidth) return;
  _columnWidth = width;
  for (QQuickItem* child : childItems()) placeColumn(child);
  Q_EMIT columnChanged();
}

void DepartingRow::setColumnMargin(double margin) {
  if (margin == _columnMargin) return;
  _columnMargin = margin;
  for (QQuickItem* child : childItems()) placeColumn(child);
  Q_EMIT columnChanged();
}

void DepartingRow::placeColumn(QQuickItem* child) {
  if (_columnWidth <= 0) return;
  const double room = std::max(0.0, width() - 2 * _columnMargin);
  const double shown = std::min(_columnWidth, room);
  child->setX((width() - shown) / 2);
  child->setWidth(shown);
}

void DepartingRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() == oldGeometry.width()) return;
  for (QQuickItem* child : childItems()) placeColumn(child);
}

void DepartingRow::componentComplete() {
  QQuickItem::componentComplete();
  fitChildren();
  // A list view's delegate: pooled rows stay visible (only culled), so the row hears it.
  auto* view = qobject_cast<QQuickItemViewAttached*>(
      qmlAttachedPropertiesObject<QQuickListView>(this, false));
  if (!view) return;
  connect(view, &QQuickItemViewAttached::pooled, this, [this] { setPooled(true); });
  connect(view, &QQuickItemViewAttached::reused, this, [this] { setPooled(false); });
  connect(view, &QQuickItemViewAttached::viewChanged, this, &DepartingRow::followView);
  followView();
}

void DepartingRow::setFillsView(bool fills) {
  if (fills == _fillsView) return;
  _fillsView = fills;
  if (isComponentComplete()) followView();
  Q_EMIT fillsViewChanged();
}

void DepartingRow::followView() {
  auto* attached = qobject_cast<QQuickItemViewAttached*>(
      qmlAttachedPropertiesObject<QQuickListView>(this, false));
  QQuickItem* view = _fillsView && attached ? attached->view() : nullptr;
  if (view == _view) return;
  disconnect(_viewWidth);
  _view = view;
  if (!view) return;
  _viewWidth = connect(view, &QQuickItem::widthChanged, this, [this] {
    if (_view) setWidth(_view->width());
  });
  setWidth(view->width());
}

void DepartingRow::setPooled(bool pooled) {
  if (pooled == _pooled) return;
  _pooled = pooled;
  Q_EMIT pooledChanged();
}

void DepartingRow::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemChildAddedChange) {
    QQuickItemPrivate::get(data.item)->addItemChangeListener(this, kFollowedChildChanges);
    placeColumn(data.item);
    fitChildren();
  } else if (change == ItemChildRemovedChange) {
    QQuickItemPrivate::get(data.item)->removeItemChangeListener(this, kFollowedChildChanges);
    fitChildren();
  }
}

void DepartingRow::itemGeometryChanged(QQuickItem*, QQuickGeometryChange, const QRectF&) {
  fitChildren();
}

void DepartingRow::itemDestroyed(QQuickItem* item) {
  QQuickItemPrivate::get(item)->removeItemChangeListener(this, kFollowedChildChanges);
}

void DepartingRow::fitChildren() {
  // The children's bounding box, as childrenRect measures it; none without children.
  if (!isComponentComplete()) return;
  double left = std::numeric_limits<double>::max();
  double top = left;
  double right = std::numeric_limits<double>::lowest();
  double bottom = right;
  const QList<QQuickItem*> children = childItems();
  for (QQuickItem* child : children) {
    left = std::min(left, child->x());
    top = std::min(top, child->y());
    right = std::max(right, child->x() + child->width());
    bottom = std::max(bottom, child->y() + child->height());
  }
  _content = children.isEmpty() ? QSizeF() : QSizeF(right - left, bottom - top);
  setImplicitSize(_content.width(), _content.height() * _presence);
}

}  // namespace lyrette
