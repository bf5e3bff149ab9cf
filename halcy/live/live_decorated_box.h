#pragma once

#include "halcy/live/live_binding.h"

#include <QColor>
#include <QQuickPaintedItem>

namespace halcy {

// What a decorated box paints behind its children.
struct HalcyBoxDecoration {
  QColor color = Qt::transparent;
  double radius = 0;
  QColor borderColor = Qt::transparent;
  double borderWidth = 0;
  bool operator==(const HalcyBoxDecoration&) const = default;
};

// Paints a decoration taken from a listenable value; over a fixed value it listens to nothing.
// Painted with QPainter, so it draws on every scene graph backend.
class HalcyLiveDecoratedBox : public QQuickPaintedItem {
  Q_OBJECT

 public:
  explicit HalcyLiveDecoratedBox(QQuickItem* parent = nullptr);

  void bind(HalcyValueListenable<HalcyBoxDecoration>* decoration);
  void setDecoration(const HalcyBoxDecoration& decoration);
  HalcyBoxDecoration decoration() const { return _decoration; }
  const HalcyLiveBinding& binding() const { return _binding; }
  int repaints() const { return _repaints; }

  void paint(QPainter* painter) override;

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  // A parent given to the constructor: the binding catches up here (see HalcyLiveItem).
  void componentComplete() override;
  void updatePolish() override;

 private:
  HalcyLiveBinding _binding;
  HalcyBoxDecoration _decoration;
  int _repaints = 0;
};

}  // namespace halcy
