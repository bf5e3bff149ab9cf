#include "core/widgets/feed/feed_geometry.h"

#include <QHashFunctions>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lyrette {

namespace {

// Numbers as the records print them: a real always with its decimal point ("12.0").
QString realText(double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15) {
    return QString::number(value, 'f', 1);
  }
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

template <typename T, typename Print>
QString optionalText(const std::optional<T>& value, Print print) {
  return value ? print(*value) : QStringLiteral("null");
}

size_t hashReal(double value, size_t seed) {
  // 0.0 and -0.0 are equal, so they hash alike.
  return ::qHash(value == 0 ? 0.0 : value, seed);
}

}  // namespace

FeedGeometry::FeedGeometry(int beyondTail, bool atTail, SeqRanges fullyVisible,
                           std::optional<FeedCenterBand> centerBand,
                           std::optional<FeedTopEdge> topEdge, std::optional<qint64> anchorSeq,
                           std::optional<qint64> tailSeq)
    : _beyondTail(beyondTail),
      _atTail(atTail),
      _fullyVisible(std::move(fullyVisible)),
      _centerBand(centerBand),
      _topEdge(topEdge),
      _anchorSeq(anchorSeq),
      _tailSeq(tailSeq) {}

const FeedGeometry& FeedGeometry::empty() {
  static const FeedGeometry geometry;
  return geometry;
}

FeedGeometry FeedGeometry::offScreen(const FeedGeometry& before) {
  return FeedGeometry(0, false, {}, std::nullopt, std::nullopt, before.anchorSeq(),
                      before.tailSeq());
}

QString FeedGeometry::toString() const {
  const auto integer = [](qint64 value) { return QString::number(value); };
  const QStringList fields = {
      QStringLiteral("beyondTail: ") + QString::number(_beyondTail),
      QStringLiteral("atTail: ") + (_atTail ? QStringLiteral("true") : QStringLiteral("false")),
      QStringLiteral("fullyVisible: ") + _fullyVisible.toString(),
      QStringLiteral("centerBand: ") + optionalText(_centerBand,
                                                    [](const FeedCenterBand& band) {
                                                      return QStringLiteral("(offset: %1, seq: %2)")
                                                          .arg(realText(band.offset))
                                                          .arg(band.seq);
                                                    }),
      QStringLiteral("topEdge: ") +
          optionalText(_topEdge,
                       [](const FeedTopEdge& edge) {
                         return QStringLiteral("(hidden: %1, seq: %2, visible: %3)")
                             .arg(realText(edge.hidden))
                             .arg(edge.seq)
                             .arg(realText(edge.visible));
                       }),
      QStringLiteral("anchorSeq: ") + optionalText(_anchorSeq, integer),
      QStringLiteral("tailSeq: ") + optionalText(_tailSeq, integer),
  };
  return QStringLiteral("FeedGeometry(") + fields.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QVariant FeedGeometry::anchorSeqValue() const {
  return _anchorSeq ? QVariant(*_anchorSeq) : QVariant();
}

QVariant FeedGeometry::tailSeqValue() const {
  return _tailSeq ? QVariant(*_tailSeq) : QVariant();
}

QVariant FeedGeometry::topEdgeSeqValue() const {
  return _topEdge ? QVariant(_topEdge->seq) : QVariant();
}

size_t qHash(const FeedGeometry& geometry, size_t seed) noexcept {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, geometry.beyondTail());
  seed = combine(seed, geometry.atTail());
  seed = combine(seed, qHash(geometry.fullyVisible()));
  const auto& band = geometry.centerBand();
  seed = combine(seed, band ? hashReal(band->offset, ::qHash(band->seq)) : size_t(0));
  const auto& edge = geometry.topEdge();
  seed = combine(
      seed, edge ? hashReal(edge->visible, hashReal(edge->hidden, ::qHash(edge->seq))) : size_t(0));
  seed = combine(seed, geometry.anchorSeq() ? ::qHash(*geometry.anchorSeq()) : size_t(1));
  seed = combine(seed, geometry.tailSeq() ? ::qHash(*geometry.tailSeq()) : size_t(1));
  return seed;
}

size_t qHash(const FeedPlacement& placement, size_t seed) noexcept {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, placement.index());
  seed = combine(seed, hashReal(placement.fraction(), 0));
  seed = combine(seed, placement.offset() ? hashReal(*placement.offset(), 0) : size_t(1));
  seed = combine(seed, placement.atTail());
  return seed;
}

double FeedBand::placementCorrection(double o, double x, double fraction) const {
  return reverse ? o + x - end + fraction * length() : o - start - fraction * length();
}

double FeedBand::centreCorrection(double o, double x, double k) const {
  return o + std::clamp(k, 0.0, std::max(x - 1, 0.0)) - centre();
}

FeedGeometry FeedSurvey::geometry(std::optional<qint64> anchorSeq,
                                  std::optional<qint64> tailSeq) const {
  return FeedGeometry(beyondTail, atTail, fullyVisible, centerBand, topEdge, anchorSeq, tailSeq);
}

FeedSurvey surveyFeed(const FeedBand& band, std::span<const FeedLetterSpan> letters,
                      int letterCount) {
  FeedSurvey survey;
  std::optional<int> beyondTail;
  std::vector<qint64> whole;
  const double centre = band.centre();
  for (qsizetype slot = 0; slot < qsizetype(letters.size()); ++slot) {
    const FeedLetterSpan& letter = letters[size_t(slot)];
    const double offset = letter.offset;
    const double end = letter.end();
    if (letter.canAnchor && survey.firstAnchor == FeedSurvey::none) survey.firstAnchor = slot;
    const bool overlaps = end > band.start + feedEpsilon && offset < band.end - feedEpsilon;
    if (overlaps) {
      if (!beyondTail) beyondTail = letter.index;
      if (letter.canAnchor && survey.firstOverlappingAnchor == FeedSurvey::none) {
        survey.firstOverlappingAnchor = slot;
      }
    }
    if (letter.index == 0 && offset >= band.start - feedEpsilon) survey.atTail = true;
    const bool inside = offset >= band.start - feedEpsilon && end <= band.end + feedEpsilon;
    const bool covers = offset <= band.start && end >= band.end;
    if (letter.canAnchor && end > offset && (inside || covers)) whole.push_back(letter.seq);
    if (!survey.centerBand && offset <= centre && centre < end) {
      survey.centerBand = FeedCenterBand{centre - offset, letter.seq};
    }
    if (!survey.topEdge) {
      if (!band.reverse && offset <= band.start && band.start < end) {
        survey.topEdge = FeedTopEdge{band.start - offset, letter.seq, end - band.start};
      } else if (band.reverse && offset < band.end && band.end <= end) {
        survey.topEdge = FeedTopEdge{end - band.end, letter.seq, band.end - offset};
      }
    }
  }
  survey.beyondTail = beyondTail.value_or(letterCount);
  survey.fullyVisible = SeqRanges::of(whole);
  return survey;
}

}  // namespace lyrette
