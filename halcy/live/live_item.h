#pragma once

#include "halcy/live/live_binding.h"

#include <QQuickItem>

namespace halcy {

// An item's layer group, reached through its meta-object (the type itself is private).
QObject* halcyItemLayer(const QQuickItem* item);

// Base of the live items: a live binding attached exactly while the item is in a scene, and
// counters of the invalidations it asked for (what the cost contract is about). A parent given
// to the constructor reports its scene before this class exists: the binding catches up when
// the item is completed or first polished, whichever comes first (subclasses that polish call
// this class's updatePolish).
class HalcyLiveItem : public QQuickItem {
  Q_OBJECT

 public:
  explicit HalcyLiveItem(QQuickItem* parent = nullptr);

  HalcyLiveBinding& binding() { return _binding; }
  int repaints() const { return _repaints; }
  int relayouts() const { return _relayouts; }

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void componentComplete() override;
  void updatePolish() override;
  void requestRepaint();
  void requestRelayout();

  HalcyLiveBinding _binding;

 private:
  int _repaints = 0;
  int _relayouts = 0;
};

}  // namespace halcy
