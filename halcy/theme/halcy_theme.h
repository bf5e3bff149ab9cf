#pragma once

#include "halcy/glass/glass_scope.h"
#include "halcy/live/content_slot.h"
#include "halcy/theme/theme_scope.h"

#include <QPointer>

namespace halcy {

// Places a theme record over its content and sets up the glass below it: a glass choice puts
// the content into an adaptive glass scope with a new painter; border sets alone re-border the
// painter of the glass scope above (or, with none above, start a flat one); otherwise the
// content needs no glass scope of its own.
class HalcyTheme : public HalcyThemeScope {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyTheme)
  Q_PROPERTY(Glass glass READ glass WRITE setGlass NOTIFY changed)
  Q_PROPERTY(QQmlListProperty<QObject> content READ content CONSTANT)
  Q_CLASSINFO("DefaultProperty", "content")

 public:
  // The theme's glass choice: keep the set-up above, choose per device, or force a tier.
  enum class Glass { Inherit, Adaptive, Flat, Liquid };
  Q_ENUM(Glass)

  explicit HalcyTheme(QQuickItem* parent = nullptr);

  Glass glass() const;
  void setGlass(Glass glass);
  QQmlListProperty<QObject> content() { return _slot.data(); }
  QQuickItem* contentItem() const { return _slot.item(); }
  // The glass scope this theme placed, or none.
  HalcyGlassScope* glassScope() const;

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void followInherited();
  void setUpGlass();

  HalcyContentSlot _slot;
  QPointer<HalcyGlassScope> _inherited;
  QMetaObject::Connection _inheritedConnection;
};

}  // namespace halcy
