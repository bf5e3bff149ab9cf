#pragma once

#include <QQuickItem>

namespace lyrette {

class Dependencies;
class StateControllerBase;

// A feature scope: a view that makes its controller from the Dependencies record of the
// nearest dependency scope once it is complete and placed below one, and destroys it with
// itself. Views below find it by walking up the item tree (scopeOf, or the attached property).
class FeatureScope : public QQuickItem {
  Q_OBJECT

 public:
  using QQuickItem::QQuickItem;

  bool isBuilt() const { return _built; }

 Q_SIGNALS:
  // The controller was made; its state changed.
  void controllerChanged();
  void stateChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

  // Runs once: makes the controller and starts its first work without waiting for it.
  virtual void build(Dependencies& dependencies) = 0;
  // Called by build with the controller just made: forwards its state changes.
  void adopt(StateControllerBase& controller);

 private:
  void _tryBuild();

  bool _built = false;
};

}  // namespace lyrette
