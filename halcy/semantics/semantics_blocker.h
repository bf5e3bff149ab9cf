#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <vector>

namespace halcy {

// Takes what a modal layer covers out of the accessible tree, without changing what is drawn or
// where the keyboard goes. While active, every item painted before the layer (its earlier
// siblings, and those of each of its ancestors up to the window's content item) answers
// assistive technology as one invisible node without children, so a screen reader can neither
// read nor press anything under the layer. Blockers nest: an item comes back once no active
// blocker covers it. Screen readers are told of each change (the nodes going or coming back,
// and their parent's new children). UI thread only.
class HalcySemanticsBlocker final : public QObject {
  Q_OBJECT

 public:
  // Owned by (and usually the child of) whatever shows the layer.
  explicit HalcySemanticsBlocker(QQuickItem* layer, QObject* parent = nullptr);
  ~HalcySemanticsBlocker() override;

  void setActive(bool active);
  bool isActive() const { return _active; }
  // Whether item, or an ancestor of it, lies under an active blocker.
  static bool isCovered(const QQuickItem* item);
  // Takes a layer playing its exit out of the accessible tree for the rest of its life: what it
  // shows is already dismissed.
  static void retire(QQuickItem* layer);

 private:
  std::vector<QQuickItem*> coveredNow() const;
  void refresh();
  void scheduleRefresh();
  void watch();

  QPointer<QQuickItem> _layer;
  bool _active = false;
  bool _refreshQueued = false;
  std::vector<QPointer<QQuickItem>> _held;
  std::vector<QMetaObject::Connection> _watched;
};

}  // namespace halcy
