#pragma once

#include "halcy/context_menu/menu_fusion.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace halcy {

// Where a context menu's preview flies: from the child's rectangle to the preview rectangle,
// both in the presentation overlay's coordinates.
struct HalcyContextPlacement {
  QRectF sourceRect;
  QRectF previewRect;  // fitted, centred on the child, then shifted to make room for the menu
  bool operator==(const HalcyContextPlacement&) const = default;
};

// The preview grows by 15 % of its longer side, by at most 26 px; 1 for an empty size.
double halcyMeasuredPreviewScale(QSizeF size);

// The preview rectangle before any shift: the anchor grown by the preview scale, fitted to the
// overlay less the insets, centred on the anchor's centre.
QRectF halcyContextPreviewRect(QRectF anchor, QSizeF overlay, QMarginsF insets);

// The attachment of a menu to that preview.
HalcyMenuAttachment halcyContextAttachment(QRectF anchor, QRectF previewRect);

// The preview now: the flight's source rectangle moved towards the placement's preview
// rectangle by the flight's progress (beyond 0 ... 1 it extrapolates).
QRectF halcyPreviewNow(QRectF flightSource, const HalcyContextPlacement& placement,
                       double progress);

// How the child on the page is stretched while the closing flight overshoots below 0: the
// preview's growth over the source times the overshoot, zero otherwise.
QPointF halcyLandingStretch(const HalcyContextPlacement& placement, double progress, bool landing);

// The scrim under a lifted preview: darker in dark mode.
double halcyContextScrimOpacity(bool dark);

}  // namespace halcy
