#pragma once

#include "halcy/live/frame_sync.h"
#include "halcy/live/live_item.h"

#include <QPointer>
#include <QRectF>

#include <map>
#include <optional>

namespace halcy {

// Where a stack child sits; right and bottom are distances from the stack's far edges.
struct HalcyLivePositioned {
  std::optional<double> left, top, right, bottom, width, height;
  bool operator==(const HalcyLivePositioned&) const = default;
};

// A stack whose children move every frame without a rebuild. A notification re-reads every
// live child's rectangle and asks for one relayout when any moved; updatePolish places them.
class HalcyLiveStack : public HalcyLiveItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyLiveStack)

 public:
  explicit HalcyLiveStack(QQuickItem* parent = nullptr);
  ~HalcyLiveStack() override;

  // Stores the listenable; unlike the other live items, binding does not place the children.
  void bind(HalcyListenable* listenable);

  // A child whose rectangle (stack coordinates) comes from a listenable value.
  void setLiveRect(QQuickItem* child, HalcyValueListenable<QRectF>* rect);
  // A child positioned by a builder that a frame sync drives.
  void setLiveTemplate(QQuickItem* child, HalcyListenable* sync,
                       std::function<HalcyLivePositioned()> builder);
  // Ordinary positioned values.
  void setPositioned(QQuickItem* child, const HalcyLivePositioned& positioned);
  std::optional<HalcyLivePositioned> positionedOf(QQuickItem* child) const;

  // Places every live child; one relayout when any moved.
  void follow();

 protected:
  void updatePolish() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  // Children held by both edges, or by the far ones, move with the stack's size.
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  struct ParentData {
    QPointer<QQuickItem> child;
    HalcyLivePositioned positioned;
    HalcyValueListenable<QRectF>* rect = nullptr;
    HalcyListenable* templateSync = nullptr;
    HalcyListenerId templateSubscription = 0;
    std::function<HalcyLivePositioned()> builder;
  };
  static bool place(HalcyLivePositioned& positioned, const QRectF& rect);
  ParentData& dataOf(QQuickItem* child);
  void applyTemplate(QQuickItem* child);
  void listenTemplates(bool listen);

  std::map<QQuickItem*, ParentData> _data;
  bool _attached = false;
};

}  // namespace halcy
