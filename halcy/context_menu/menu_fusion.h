#pragma once

#include "halcy/context_menu/fusion_worker.h"
#include "halcy/glass/glass_frame.h"
#include "halcy/glass/glass_outline.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <vector>

namespace halcy {

// One glass blob of a menu or its button.
struct HalcyMenuBlob {
  QRectF rect;
  double radius = 0;
  double scale = 1;  // relative to its natural size at this moment
  QSizeF size;       // its natural size

  HalcyRoundedRect rrect() const { return HalcyRoundedRect::fromRect(rect, radius); }
  // The natural size centred on the blob's centre.
  QRectF localRect() const;
  bool operator==(const HalcyMenuBlob&) const = default;
};

// A menu attached to a lifted preview, in overlay coordinates.
struct HalcyMenuAttachment {
  QRectF sourceRect;
  QRectF previewRect;  // before any shift that makes room for the menu
  double headroom = 0;
  double margin = 16;
  double gap = 16;

  // The preview scaled down uniformly to fit the overlay less the insets and 32 px; never up.
  static QSizeF fitPreview(QSizeF overlay, QMarginsF insets, QSizeF preview);
  // The blob a context menu grows from.
  static QSizeF blobSize(QSizeF size, double height);

  // Headroom and margin take no part: they are the same in every attachment made.
  bool operator==(const HalcyMenuAttachment& other) const {
    return sourceRect == other.sourceRect && previewRect == other.previewRect && gap == other.gap;
  }
};

// Hashes what equality compares, so equal attachments always hash alike.
std::size_t qHash(const HalcyMenuAttachment& attachment, std::size_t seed = 0);

// The openings and closings of a menu, each setting off a fusion envelope of the tuning.
class HalcyFusionTurns {
 public:
  // Any tuning with fusionEnvelope(opening, elapsed) and fusionEnded(opening, elapsed); the
  // tunings are constants that outlive every menu.
  template <typename Tuning>
  explicit HalcyFusionTurns(const Tuning& tuning)
      : _envelope([&tuning](bool opening, double t) { return tuning.fusionEnvelope(opening, t); }),
        _ended([&tuning](bool opening, double t) { return tuning.fusionEnded(opening, t); }) {}

  struct Turn {
    bool opening = false;
    double start = 0;
  };

  void add(bool opening, double start) { _turns.push_back({opening, start}); }
  const std::vector<Turn>& turns() const { return _turns; }
  std::size_t size() const { return _turns.size(); }

  // The largest envelope of all turns; below 0.2 nothing, at most 20.
  double radiusAt(double time) const;
  // Drops the turns whose envelopes have died out; true when none is left.
  bool endedAt(double time);

 private:
  std::function<double(bool, double)> _envelope;
  std::function<bool(bool, double)> _ended;
  std::vector<Turn> _turns;
};

// The fused outline of a menu and its button, one cache per menu motion: the same inputs give
// the same outline object; new inputs take a worker's result when one fits, else compute here.
// Virtual so that a motion's tests can watch what it asks.
class HalcyMenuFusion {
 public:
  // Without a pool, the process's.
  explicit HalcyMenuFusion(HalcyFusionPool* pool = nullptr);
  virtual ~HalcyMenuFusion();
  HalcyMenuFusion(const HalcyMenuFusion&) = delete;
  HalcyMenuFusion& operator=(const HalcyMenuFusion&) = delete;

  // Nothing below radius 1, for a radius that is not a number or for shapes without a sound
  // size (halcyMenuSilhouetteFits): the caller draws the plain union.
  virtual HalcyGlassOutlinePtr outline(const HalcyRoundedRect& a, const HalcyRoundedRect& b,
                                       bool optics, double radius);
  // Asks the workers for a silhouette a coming frame will need.
  virtual void prefetch(const HalcyRoundedRect& a, const HalcyRoundedRect& b, bool optics,
                        double radius);
  // Withdraws this cache's outstanding worker requests and results.
  virtual void settle();
  // Whether prefetching does anything: the pool has workers on this machine.
  virtual bool prefetches() const;

  // The silhouette's sampling grid: fine step, kernel reach, and whether two radii sample alike.
  static double stepOf(double radius);
  static int reachOf(double radius);
  static bool sameGrid(double radius1, double radius2);

 private:
  static void writeKey(HalcyFusionKey& key, const HalcyRoundedRect& a, const HalcyRoundedRect& b,
                       bool optics, double radius);

  HalcyFusionPool& _pool;
  HalcyRoundedRect _lastA;
  HalcyRoundedRect _lastB;
  double _lastRadius = 0;
  HalcyGlassOutlinePtr _cached;
  bool _hasOptics = false;
  bool _prefetched = false;
  HalcyFusionKey _key{};
};

}  // namespace halcy
