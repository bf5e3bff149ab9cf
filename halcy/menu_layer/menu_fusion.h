#pragma once

#include "halcy/menus/menu_tuning.h"
#include "halcy/src/widgets/glass.h"
#include "halcy/src/widgets/glass_outline.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace halcy {

// One glass blob of an open menu: where it is now, its circular corner radius, its scale
// against its natural size, and that natural size.
struct HalcyMenuBlob {
  QRectF rect;
  double radius = 0;
  double scale = 1;
  QSizeF size;

  HalcyRoundedRect rrect() const { return HalcyRoundedRect::fromRect(rect, radius); }
  // The natural size centred on the blob's centre.
  QRectF localRect() const;
  bool operator==(const HalcyMenuBlob&) const = default;
};

// A menu hanging under a lifted preview (context menus).
struct HalcyMenuAttachment {
  QRectF sourceRect;
  QRectF previewRect;
  double headroom = 0;
  double margin = 16;
  double gap = 16;

  // The size of the blob a context menu grows from.
  static QSizeF blobSize(QSizeF size, double height);
  static QSizeF fitPreview(QSizeF overlay, QMarginsF insets, QSizeF preview);
  // Headroom and margin are the same in every attachment and stay out of equality.
  bool operator==(const HalcyMenuAttachment& other) const {
    return sourceRect == other.sourceRect && previewRect == other.previewRect &&
           gap == other.gap;
  }
};

// The moments a menu started to open or close; together they set how far button and menu
// melt into one silhouette.
class HalcyFusionTurns {
 public:
  explicit HalcyFusionTurns(const HalcyMenuTuning& tuning) : _tuning(&tuning) {}

  void add(bool opening, double start) { _turns.push_back({opening, start}); }
  // Logical pixels, 0 below 0.2, at most 20.
  double radiusAt(double t) const;
  // Drops finished turns; true when none is left.
  bool endedAt(double t);
  std::size_t size() const { return _turns.size(); }

 private:
  struct Turn {
    bool opening;
    double start;
  };
  const HalcyMenuTuning* _tuning;
  std::vector<Turn> _turns;
};

// The per-menu source of the fused silhouette of button and menu. This one has no worker
// pool and no smooth fusion yet: it gives the plain union of the two shapes.
class HalcyMenuFusion {
 public:
  virtual ~HalcyMenuFusion() = default;
  virtual bool prefetches() const { return false; }
  virtual HalcyGlassOutlinePtr outline(const HalcyRoundedRect& a, const HalcyRoundedRect& b,
                                       bool optics, double radius);
  virtual void prefetch(const HalcyRoundedRect&, const HalcyRoundedRect&, bool, double) {}
  virtual void settle() {}
};

}  // namespace halcy
