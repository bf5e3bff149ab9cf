#pragma once

#include <QtQml/qqmlregistration.h>
#include <QtQuick/private/qquickitemchangelistener_p.h>
#include <QPointer>
#include <QQuickItem>

#include <memory>

class QVariantAnimation;

namespace lyrette {

// A list row that leaves: fades and collapses upwards over 300 ms (ease-in cubic); coming back
// runs the other way. A row first built departing starts collapsed and invisible. Its content
// lies directly in it, and its implicit size is the bounding box of its children, its height
// scaled by its presence. A list builds many rows: the animation is made only when a row first
// leaves or comes back, the children's geometry is followed without bindings, and a list view's
// putting the row aside is heard from C++.
class DepartingRow : public QQuickItem, private QQuickItemChangeListener {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool departing READ departing WRITE setDeparting NOTIFY departingChanged)
  // Set while a list hands this row another item: it takes that item's presence at once.
  Q_PROPERTY(bool recycling READ recycling WRITE setRecycling NOTIFY recyclingChanged)
  // 1 shown, 0 departed.
  Q_PROPERTY(double presence READ presence NOTIFY presenceChanged)
  // Put aside by its list view for reuse: not drawn, and not to be read out or used.
  Q_PROPERTY(bool pooled READ pooled NOTIFY pooledChanged)
  // When set, the children stand in a centred column this wide at most, columnMargin clear of
  // the row's sides (a list's rows: no bindings per row).
  Q_PROPERTY(double columnWidth READ columnWidth WRITE setColumnWidth NOTIFY columnChanged)
  Q_PROPERTY(double columnMargin READ columnMargin WRITE setColumnMargin NOTIFY columnChanged)
  // When set, a list view's delegate is as wide as its view (followed from C++, not bound).
  Q_PROPERTY(bool fillsView READ fillsView WRITE setFillsView NOTIFY fillsViewChanged)

 public:
  explicit DepartingRow(QQuickItem* parent = nullptr);
  ~DepartingRow() override;

  bool departing() const { return _departing; }
  void setDeparting(bool departing);
  bool recycling() const { return _recycling; }
  void setRecycling(bool recycling);
  double presence() const { return _presence; }
  bool pooled() const { return _pooled; }
  double columnWidth() const { return _columnWidth; }
  void setColumnWidth(double width);
  double columnMargin() const { return _columnMargin; }
  void setColumnMargin(double margin);
  bool fillsView() const { return _fillsView; }
  void setFillsView(bool fills);

 Q_SIGNALS:
  void departingChanged();
  void recyclingChanged();
  void presenceChanged();
  void pooledChanged();
  void columnChanged();
  void fillsViewChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void itemGeometryChanged(QQuickItem* item, QQuickGeometryChange change,
                           const QRectF& oldGeometry) override;
  void itemDestroyed(QQuickItem* item) override;
  void setPresence(double presence);
  void fitChildren();
  void setPooled(bool pooled);
  void placeColumn(QQuickItem* child);
  void followView();

  bool _departing = false;
  bool _recycling = false;
  double _presence = 1;
  bool _pooled = false;
  double _columnWidth = 0;
  double _columnMargin = 0;
  bool _fillsView = false;
  QPointer<QQuickItem> _view;
  QMetaObject::Connection _viewWidth;
  QSizeF _content;
  std::unique_ptr<QVariantAnimation> _motion;
};

}  // namespace lyrette
