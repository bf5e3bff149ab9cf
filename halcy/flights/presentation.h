#pragma once

#include <QMarginsF>
#include <QQuickItem>
#include <QRectF>

#include <optional>
#include <vector>

namespace halcy {

// Hosts flights' entries above its own content. An application puts one around its pages;
// a window without one gets its own, made on first use above everything else in it.
class HalcyOverlay : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyOverlay)

 public:
  explicit HalcyOverlay(QQuickItem* parent = nullptr);
  ~HalcyOverlay() override;

  // The nearest overlay above item (item included), or none.
  static HalcyOverlay* maybeOf(const QQuickItem* item);
  // The window's own overlay; none without a window.
  static HalcyOverlay* ofWindow(QQuickWindow* window);

  // Entries fill the overlay and stack above its content, newest on top.
  void insertEntry(QQuickItem* entry);
  void removeEntry(QQuickItem* entry);
  int entryCount() const { return static_cast<int>(_entries.size()); }

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  void fitWindowOverlay();
  std::vector<QPointer<QQuickItem>> _entries;
  bool _windowOwned = false;
};

// Marks the part of the tree whose flights are presented in the overlay around it; with
// nested boundaries the outermost one decides.
class HalcyPresentationBoundary : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyPresentationBoundary)

 public:
  explicit HalcyPresentationBoundary(QQuickItem* parent = nullptr);
};

// The overlay enclosing the outermost boundary above context, else its nearest overlay.
HalcyOverlay* halcyPresentationOverlayOf(const QQuickItem* context);

// The item's box in the presentation overlay's coordinates (the scene's without one), while it
// is in a window; else none.
std::optional<QRectF> maybeHalcyAnchorRect(const QQuickItem* context);
// The same; throws HalcyError when the item is not laid out in a window.
QRectF halcyAnchorRect(const QQuickItem* context);

// How far an overlay reaches into the view's insets on each side, clamped to its own size.
QMarginsF halcyOverlayInsets(const QRectF& overlay, const QSizeF& view, const QMarginsF& insets);
// Per side, the larger of the overlay's reach into the view padding and into the view insets
// (the keyboard), as the nearest HalcyMediaScope reports them. overlayBox defaults to the
// nearest overlay of context.
QMarginsF halcyTargetPaddingOf(const QQuickItem* context, const QSizeF& overlaySize,
                               const QQuickItem* overlayBox = nullptr);

}  // namespace halcy
