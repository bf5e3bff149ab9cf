#pragma once

#include "core/data/models/seq_ranges.h"

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariant>

#include <limits>
#include <optional>
#include <span>

namespace lyrette {

// Along the scroll axis, in logical pixels, two positions closer than this are the same.
inline constexpr double feedEpsilon = 1e-10;

// The letter that holds the band's centre, and how far past its leading edge the centre lies.
struct FeedCenterBand {
  double offset = 0;
  qint64 seq = 0;
  friend bool operator==(const FeedCenterBand&, const FeedCenterBand&) = default;
};

// The letter crossing the band's visual top: its part above the band and its part inside.
struct FeedTopEdge {
  double hidden = 0;
  qint64 seq = 0;
  double visible = 0;
  friend bool operator==(const FeedTopEdge&, const FeedTopEdge&) = default;
};

// What a letter feed shows after a settled layout: read marks, reading places, the day label,
// the counts below the view and follow-the-tail all read this one value.
class FeedGeometry {
  Q_GADGET
  QML_VALUE_TYPE(feedGeometry)
  Q_PROPERTY(int beyondTail READ beyondTail CONSTANT)
  Q_PROPERTY(bool atTail READ atTail CONSTANT)
  Q_PROPERTY(QVariant anchorSeq READ anchorSeqValue CONSTANT)
  Q_PROPERTY(QVariant tailSeq READ tailSeqValue CONSTANT)
  Q_PROPERTY(QVariant topEdgeSeq READ topEdgeSeqValue CONSTANT)

 public:
  // The empty geometry.
  FeedGeometry() = default;
  FeedGeometry(int beyondTail, bool atTail, SeqRanges fullyVisible,
               std::optional<FeedCenterBand> centerBand, std::optional<FeedTopEdge> topEdge,
               std::optional<qint64> anchorSeq, std::optional<qint64> tailSeq);

  static const FeedGeometry& empty();
  // Scrolled wholly out of view: keeps the anchor and tail of the geometry before.
  static FeedGeometry offScreen(const FeedGeometry& before);

  int beyondTail() const { return _beyondTail; }
  bool atTail() const { return _atTail; }
  const SeqRanges& fullyVisible() const { return _fullyVisible; }
  const std::optional<FeedCenterBand>& centerBand() const { return _centerBand; }
  const std::optional<FeedTopEdge>& topEdge() const { return _topEdge; }
  const std::optional<qint64>& anchorSeq() const { return _anchorSeq; }
  const std::optional<qint64>& tailSeq() const { return _tailSeq; }

  QString toString() const;

  friend bool operator==(const FeedGeometry&, const FeedGeometry&) = default;

 private:
  QVariant anchorSeqValue() const;
  QVariant tailSeqValue() const;
  QVariant topEdgeSeqValue() const;

  int _beyondTail = 0;
  bool _atTail = true;
  SeqRanges _fullyVisible;
  std::optional<FeedCenterBand> _centerBand;
  std::optional<FeedTopEdge> _topEdge;
  std::optional<qint64> _anchorSeq;
  std::optional<qint64> _tailSeq;
};

size_t qHash(const FeedGeometry& geometry, size_t seed = 0) noexcept;

// A one-shot request to put a letter at a place in the band at the next layout.
class FeedPlacement {
 public:
  FeedPlacement(int index, double fraction, std::optional<double> offset = std::nullopt,
                bool atTail = false)
      : _index(index), _fraction(fraction), _offset(offset), _atTail(atTail) {}

  // The feed's very start.
  static FeedPlacement tail() { return FeedPlacement(0, 0.0, std::nullopt, true); }

  int index() const { return _index; }
  double fraction() const { return _fraction; }
  const std::optional<double>& offset() const { return _offset; }
  bool atTail() const { return _atTail; }
  // An index at or past the letter count means the tail.
  bool isTailFor(int letterCount) const { return _atTail || _index >= letterCount; }

  friend bool operator==(const FeedPlacement&, const FeedPlacement&) = default;

 private:
  int _index;
  double _fraction;
  std::optional<double> _offset;
  bool _atTail;
};

size_t qHash(const FeedPlacement& placement, size_t seed = 0) noexcept;

// The readable stretch of the viewport in the feed's own coordinates.
struct FeedBand {
  double start = 0;
  double end = 0;
  // The scroll axis points up (a conversation): the band's visual top is its end.
  bool reverse = false;

  double centre() const { return (start + end) / 2; }
  double length() const { return end - start; }

  // Changes of the scroll offset that would put a letter (layout offset o, extent x) where
  // asked: its top on screen fraction × length below the band's top; the point k past its
  // leading edge at the centre; its leading edge at the band start.
  double placementCorrection(double o, double x, double fraction) const;
  double centreCorrection(double o, double x, double k) const;
  double tailCorrection(double o) const { return o - start; }
};

// One laid-out letter as the geometry sees it.
struct FeedLetterSpan {
  int index = 0;
  double offset = 0;
  double extent = 0;
  qint64 seq = 0;
  bool canAnchor = true;

  double end() const { return offset + extent; }
};

// What a settled layout reads off its laid-out letters (in child order) for a band.
struct FeedSurvey {
  static constexpr qsizetype none = -1;

  // Index of the first letter overlapping the band; the letter count when none does.
  int beyondTail = 0;
  bool atTail = false;
  SeqRanges fullyVisible;
  std::optional<FeedCenterBand> centerBand;
  std::optional<FeedTopEdge> topEdge;
  // Positions among the letters: the first overlapping letter that may anchor, and the first
  // letter that may anchor at all.
  qsizetype firstOverlappingAnchor = none;
  qsizetype firstAnchor = none;

  FeedGeometry geometry(std::optional<qint64> anchorSeq, std::optional<qint64> tailSeq) const;
};

FeedSurvey surveyFeed(const FeedBand& band, std::span<const FeedLetterSpan> letters,
                      int letterCount);

}  // namespace lyrette
