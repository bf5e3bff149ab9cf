/*
 * Finds the overlay a flight is presented in, keeps the entries there stacked and sized, and
 * measures rectangles and insets against it. The lookups walk up the item tree at the time of the
 * call, so moving an item can change their answer. Anchor rectangles go through the boundary
 * search, whereas target padding uses the nearest overlay unless the caller passes one.
 */
#include "halcy/flights/presentation.h"

#include "halcy/errors/halcy_error.h"
#include "halcy/live/nearest_item.h"
#include "halcy/theme/theme_scope.h"

#include <QQuickWindow>

#include <algorithm>

namespace halcy {

namespace {

// Entries sit above every page item of the overlay.
constexpr double kEntryZ = 1e6;
// The window's own overlay sits above everything else in the window.
constexpr double kWindowOverlayZ = 1e7;
const char* const kWindowOverlayName = "halcyWindowOverlay";

}  // namespace

HalcyOverlay::HalcyOverlay(QQuickItem* parent) : QQuickItem(parent) {}

HalcyOverlay::~HalcyOverlay() = default;

HalcyOverlay* HalcyOverlay::maybeOf(const QQuickItem* item) {
  return halcyNearest<HalcyOverlay>(item);
}

HalcyOverlay* HalcyOverlay::ofWindow(QQuickWindow* window) {
  if (!window) return nullptr;
  QQuickItem* root = window->contentItem();
  for (QQuickItem* child : root->childItems()) {
    auto* overlay = qobject_cast<HalcyOverlay*>(child);
    // An application's overlay placed directly under the content item is passed over here; only
    // one made below carries the flag, so later calls return that same one.
    if (overlay && overlay->_windowOwned) return overlay;
  }
  auto* overlay = new HalcyOverlay(root);
  overlay->setObjectName(QString::fromLatin1(kWindowOverlayName));
  overlay->_windowOwned = true;
  overlay->setZ(kWindowOverlayZ);
  // The signals connected next report later changes only, so the current size has to be taken once
  // by hand.
  overlay->fitWindowOverlay();
  QObject::connect(root, &QQuickItem::widthChanged, overlay, &HalcyOverlay::fitWindowOverlay);
  QObject::connect(root, &QQuickItem::heightChanged, overlay, &HalcyOverlay::fitWindowOverlay);
  return overlay;
}

void HalcyOverlay::fitWindowOverlay() {
  if (parentItem()) setSize(parentItem()->size());
}

void HalcyOverlay::insertEntry(QQuickItem* entry) {
  // Entries deleted elsewhere leave null pointers behind; dropping them first keeps them out of
  // the count that sets the new z.
  std::erase_if(_entries, [](const QPointer<QQuickItem>& e) { return e.isNull(); });
  entry->setParent(this);
  entry->setParentItem(this);
  entry->setZ(kEntryZ + static_cast<double>(_entries.size()));
  entry->setSize(size());
  _entries.emplace_back(entry);
}

void HalcyOverlay::removeEntry(QQuickItem* entry) {
  // This only forgets the entry, which keeps its parent and stays a child item but no longer
  // follows the overlay's size.
  std::erase_if(_entries,
                [entry](const QPointer<QQuickItem>& e) { return e.isNull() || e == entry; });
}

void HalcyOverlay::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  for (const QPointer<QQuickItem>& entry : _entries) {
    if (entry) entry->setSize(newGeometry.size());
  }
}

HalcyPresentationBoundary::HalcyPresentationBoundary(QQuickItem* parent) : QQuickItem(parent) {}

HalcyOverlay* halcyPresentationOverlayOf(const QQuickItem* context) {
  const QQuickItem* outermost = nullptr;
  // The walk goes on to the root instead of stopping at the first boundary, so the last match is
  // the outermost.
  for (const QQuickItem* at = context; at; at = at->parentItem()) {
    if (qobject_cast<const HalcyPresentationBoundary*>(at)) outermost = at;
  }
  if (outermost) {
    // Searching from the boundary's parent skips overlays inside the boundary; if none encloses
    // it, the nearest overlay of the context is used after all.
    if (HalcyOverlay* overlay = HalcyOverlay::maybeOf(outermost->parentItem())) return overlay;
  }
  return HalcyOverlay::maybeOf(context);
}

std::optional<QRectF> maybeHalcyAnchorRect(const QQuickItem* context) {
  if (!context || !context->window()) return std::nullopt;
  const QRectF box = context->boundingRect();
  if (HalcyOverlay* overlay = halcyPresentationOverlayOf(context); overlay && overlay->window()) {
    return context->mapRectToItem(overlay, box);
  }
  return context->mapRectToScene(box);
}

QRectF halcyAnchorRect(const QQuickItem* context) {
  if (std::optional<QRectF> rect = maybeHalcyAnchorRect(context)) return *rect;
  throw HalcyError(
      QStringLiteral("halcyAnchorRect: the calling item has no laid-out box."),
      QStringLiteral("It was called before the item's first layout, or from an item that has "
                     "been removed from its window."),
      QStringLiteral("Capture the anchor at tap time, or use maybeHalcyAnchorRect to degrade."));
}

// The overlay and the view must share one coordinate system. With a 400 by 800 view, an overlay
// from y 100 to 700 and insets of 50 at the top and 300 at the bottom, the top gives 50 - 100,
// clamped to 0, and the bottom gives 700 - (800 - 300) = 200.
QMarginsF halcyOverlayInsets(const QRectF& overlay, const QSizeF& view, const QMarginsF& insets) {
  const double width = overlay.width();
  const double height = overlay.height();
  return QMarginsF(std::clamp(insets.left() - overlay.left(), 0.0, width),
                   std::clamp(insets.top() - overlay.top(), 0.0, height),
                   std::clamp(overlay.right() - (view.width() - insets.right()), 0.0, width),
                   std::clamp(overlay.bottom() - (view.height() - insets.bottom()), 0.0, height));
}

QMarginsF halcyTargetPaddingOf(const QQuickItem* context, const QSizeF& overlaySize,
                               const QQuickItem* overlayBox) {
  if (!overlayBox) overlayBox = HalcyOverlay::maybeOf(context);
  // This rectangle at the origin stands only while the overlay is in no window; otherwise its real
  // place in the scene replaces it, and the passed size goes unused.
  QRectF overlay(QPointF(0, 0), overlaySize);
  if (overlayBox && overlayBox->window()) {
    overlay = overlayBox->mapRectToScene(overlayBox->boundingRect());
  }
  const QQuickWindow* window = context ? context->window() : nullptr;
  const QSizeF view = window ? QSizeF(window->size()) : overlay.size();
  const HalcyMediaScope* media = HalcyMediaScope::maybeOf(context);
  const QMarginsF padding =
      halcyOverlayInsets(overlay, view, media ? media->viewPadding() : QMarginsF());
  const QMarginsF insets =
      halcyOverlayInsets(overlay, view, media ? media->viewInsets() : QMarginsF());
  // The two overlap at the same edge, so they are not added: reaches of 30 and 300 at the bottom
  // give 300.
  return QMarginsF(std::max(padding.left(), insets.left()), std::max(padding.top(), insets.top()),
                   std::max(padding.right(), insets.right()),
                   std::max(padding.bottom(), insets.bottom()));
}

}  // namespace halcy
