#pragma once

#include "halcy/flights/controller.h"
#include "halcy/flights/scope_registry.h"
#include "halcy/live/content_slot.h"
#include "halcy/motion/frame_driver.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace halcy {

class HalcyTag;

// The registry of flight sources and flights in the air. The application puts one above its
// navigator; tags and flights below find it by walking up the item tree. It makes the frame
// tickers of the flights' controllers, on its window's frame driver.
class HalcyScope : public QQuickItem, public HalcyTickerProvider {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyScope)

 public:
  explicit HalcyScope(QQuickItem* parent = nullptr);
  ~HalcyScope() override;

  // The nearest scope above item (item included); throws HalcyError when there is none.
  static HalcyScope* of(const QQuickItem* item);
  static HalcyScope* maybeOf(const QQuickItem* item);

  HalcyScopeRegistry& registry() { return _registry; }
  std::unique_ptr<HalcyTicker> createTicker(std::function<void(HalcyMicros)> onTick) override;
  // Runs callback once after the next frame of the scope's window (on the event loop without
  // one).
  void postFrame(std::function<void()> callback);

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  class ScopeTicker;
  void windowChanged(QQuickWindow* window);
  void runAfterFrame();

  std::vector<std::function<void()>> _afterFrame;
  HalcyAfterFrames _frames;
  std::vector<ScopeTicker*> _tickers;
  HalcyScopeRegistry _registry;
};

// Marks one surface that a flight can lift out, registered under its id with the nearest
// scope. While its flight is airborne it is hidden: its content is transparent and ignores
// pointers, which fall through to what lies behind.
class HalcyTag : public QQuickItem, public HalcyTagHandle {
  Q_OBJECT
  friend class HalcyScope;
  QML_NAMED_ELEMENT(HalcyTag)
  Q_PROPERTY(QVariant tagId READ tagId WRITE setTagId NOTIFY tagIdChanged)
  Q_PROPERTY(bool hidden READ isHidden NOTIFY hiddenChanged)
  Q_PROPERTY(QQmlListProperty<QObject> content READ content CONSTANT)
  Q_CLASSINFO("DefaultProperty", "content")

 public:
  explicit HalcyTag(QQuickItem* parent = nullptr);
  ~HalcyTag() override;

  QVariant tagId() const override { return _id; }
  void setTagId(const QVariant& id);
  bool isHidden() const { return _hidden; }
  QQmlListProperty<QObject> content() { return _slot.data(); }
  QQuickItem* contentItem() const { return _slot.item(); }
  HalcyScope* scope() const { return _scope; }

  bool isActive() const override { return window() != nullptr; }
  bool isMounted() const override { return _mounted; }
  void hideForFlight() override;
  void reveal() override;
  // The tag's box in ancestor's coordinates while it is in the tree, else none.
  std::optional<QRectF> tryCaptureRect(const QQuickItem* ancestor) const;

  // A glass button inside attaches its face; the face removes itself.
  void attachFace(QObject* face) { _face = face; }
  void detachFace(QObject* face);
  QObject* face() const { return _face; }

  // Finds the scope above again: the tag hears of its own moves only, not of an ancestor's.
  void followScope();

  // The enclosing tag of item (item included), or none.
  static HalcyTag* of(const QQuickItem* item);
  // Whether the enclosing tag is hidden (false without one).
  static bool hiddenAbove(const QQuickItem* item);

 Q_SIGNALS:
  void tagIdChanged();
  void hiddenChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  class Content;
  void setHidden(bool hidden);

  HalcyContentSlot _slot;
  QVariant _id;
  QPointer<HalcyScope> _scope;
  // Scopes left behind: a flight launched there still holds this tag until it is told it went.
  std::vector<QPointer<HalcyScope>> _leftScopes;
  QPointer<QObject> _face;
  bool _hidden = false;
  bool _mounted = true;
};

}  // namespace halcy
