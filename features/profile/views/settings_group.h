#pragma once

#include "core/widgets/layout/parent_width.h"
#include "core/widgets/text/shaped_text.h"
#include "halcy/painting/shown_painted_item.h"

#include <QtQml/qqmlregistration.h>
#include <QtQuick/private/qquickitemchangelistener_p.h>

namespace lyrette {

class AppThemeContext;

// The label above a settings group as one painted item: upper-cased in the page's language,
// muted label-small; assistive technology reads it as a heading.
class SettingsGroupLabelItem : public halcy::HalcyShownPaintedItem {
  Q_OBJECT

 public:
  explicit SettingsGroupLabelItem(QQuickItem* parent);

  QString label() const { return _label; }
  void setLabel(const QString& label);
  void paint(QPainter* painter) override;

 private:
  void relayout();

  AppThemeContext* _theme;
  QString _label;
  ShapedText _shaped;
};

// Rows that belong together, as one item that lays them out: an optional section label
// (upper-cased in the page's language, muted, read as a heading), then the rows one under the
// other as wide as the group on its rounded ground. Groups stand 24 apart. The rows are its
// children (a repeater's too); hidden ones take no room.
class SettingsGroupItem : public halcy::HalcyShownPaintedItem, public QQuickItemChangeListener {
  Q_OBJECT
  QML_NAMED_ELEMENT(SettingsGroup)
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)

 public:
  explicit SettingsGroupItem(QQuickItem* parent = nullptr);
  ~SettingsGroupItem() override;

  QString label() const { return _label; }
  void setLabel(const QString& label);

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void labelChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void updatePolish() override;

  void itemGeometryChanged(QQuickItem* item, QQuickGeometryChange change,
                           const QRectF& oldGeometry) override;
  void itemVisibilityChanged(QQuickItem* item) override;

 private:
  void followParentWidth();
  void layOut();

  AppThemeContext* _theme;
  QString _label;
  SettingsGroupLabelItem* _labelItem = nullptr;
  ParentWidth _parentWidth;
  QRectF _ground;
  bool _laying = false;
};

}  // namespace lyrette
