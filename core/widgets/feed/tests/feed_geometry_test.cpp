#include "core/widgets/feed/feed_geometry.h"

#include <gtest/gtest.h>

namespace lyrette {
namespace {

// A band from 100 to 500 (centre 300) over letters given as (index, offset, extent); seq is
// 100 + index.
struct GeometryCase {
  const char* name;
  bool reverse;
  std::vector<FeedLetterSpan> letters;
  int count;
  int beyondTail;
  bool atTail;
  SeqRanges fullyVisible;
  std::optional<FeedCenterBand> centerBand;
  std::optional<FeedTopEdge> topEdge;
};

FeedLetterSpan letter(int index, double offset, double extent, bool canAnchor = true) {
  return FeedLetterSpan{index, offset, extent, 100 + index, canAnchor};
}

TEST(FeedGeometry, SurveyOfTheBandsEdgeCases) {
  const double e = 1e-12;  // below the tolerance
  const std::vector<GeometryCase> cases = {
      {"nothing overlaps: beyondTail is the letter count; touching an edge is not overlapping",
       false,
       {letter(0, 0, 100), letter(1, 500, 50)},
       7,
       7,
       false,
       {},
       std::nullopt,
       std::nullopt},
      {"a letter within the tolerance of the band start does not overlap",
       true,
       {letter(0, 0, 100 + e), letter(1, 100 + e, 100)},
       2,
       1,
       false,
       SeqRanges::of({101}),
       std::nullopt,
       std::nullopt},
      {"a letter taller than the band covers it and counts as seen whole",
       false,
       {letter(3, 50, 600)},
       9,
       3,
       false,
       SeqRanges::of({103}),
       FeedCenterBand{250, 103},
       FeedTopEdge{50, 103, 550}},
      {"sticking out of the band on one side is not whole",
       false,
       {letter(0, 100, 100), letter(1, 200, 300.001)},
       2,
       0,
       true,
       SeqRanges::of({100}),
       FeedCenterBand{100, 101},
       FeedTopEdge{0, 100, 100}},
      {"the leading edge on the centre makes the centre letter with offset 0; ending there not",
       false,
       {letter(0, 100, 200), letter(1, 300, 100)},
       2,
       0,
       true,
       SeqRanges::of({100, 101}),
       FeedCenterBand{0, 101},
       FeedTopEdge{0, 100, 200}},
      {"reverse: the letter whose top on screen is the band's top has nothing hidden",
       true,
       {letter(0, 100, 200), letter(1, 300, 200), letter(2, 500, 80)},
       3,
       0,
       true,
       SeqRanges::of({100, 101}),
       FeedCenterBand{0, 101},
       FeedTopEdge{0, 101, 200}},
      {"reverse: a letter crossing the band's top shows what is inside and hides the rest",
       true,
       {letter(4, 420, 200)},
       5,
       4,
       false,
       {},
       std::nullopt,
       FeedTopEdge{120, 104, 80}},
      {"not anchorable: never seen whole, yet centre, top edge and beyondTail count it",
       false,
       {letter(0, 0, 50), letter(1, 50, 300, false), letter(2, 350, 100)},
       3,
       1,
       false,
       SeqRanges::of({102}),
       FeedCenterBand{250, 101},
       FeedTopEdge{50, 101, 250}},
      {"a letter without extent is never seen whole",
       false,
       {letter(0, 100, 0), letter(1, 100, 100)},
       2,
       1,
       true,
       SeqRanges::of({101}),
       std::nullopt,
       FeedTopEdge{0, 101, 100}},
  };
  const FeedBand band{100, 500, false};
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedSurvey survey =
        surveyFeed(FeedBand{band.start, band.end, c.reverse}, c.letters, c.count);
    EXPECT_EQ(survey.beyondTail, c.beyondTail);
    EXPECT_EQ(survey.atTail, c.atTail);
    EXPECT_EQ(survey.fullyVisible, c.fullyVisible) << survey.fullyVisible.toString().toStdString();
    EXPECT_EQ(survey.centerBand, c.centerBand);
    EXPECT_EQ(survey.topEdge, c.topEdge);
  }
}

TEST(FeedGeometry, ValuesCompareHashAndPrintEveryField) {
  EXPECT_EQ(FeedGeometry::empty(), FeedGeometry());
  EXPECT_EQ(FeedGeometry::empty().toString(),
            "FeedGeometry(beyondTail: 0, atTail: true, fullyVisible: SeqRanges(), centerBand: "
            "null, topEdge: null, anchorSeq: null, tailSeq: null)");
  const FeedGeometry full(2, false, SeqRanges::span(4, 6), FeedCenterBand{12, 5},
                          FeedTopEdge{3.5, 7, 96.5}, 5, 9);
  EXPECT_EQ(full.toString(),
            "FeedGeometry(beyondTail: 2, atTail: false, fullyVisible: SeqRanges([4, 6]), "
            "centerBand: (offset: 12.0, seq: 5), topEdge: (hidden: 3.5, seq: 7, visible: 96.5), "
            "anchorSeq: 5, tailSeq: 9)");

  // Differing only in the anchor is a different value.
  const FeedGeometry otherAnchor(2, false, SeqRanges::span(4, 6), FeedCenterBand{12, 5},
                                 FeedTopEdge{3.5, 7, 96.5}, 6, 9);
  EXPECT_NE(full, otherAnchor);
  EXPECT_NE(qHash(full), qHash(otherAnchor));
  EXPECT_EQ(qHash(full), qHash(FeedGeometry(full)));
  // A null anchor differs from anchor 0.
  EXPECT_NE(FeedGeometry(0, true, {}, std::nullopt, std::nullopt, 0, std::nullopt),
            FeedGeometry::empty());

  const FeedGeometry away = FeedGeometry::offScreen(full);
  EXPECT_EQ(away, FeedGeometry(0, false, {}, std::nullopt, std::nullopt, 5, 9));
}

TEST(FeedGeometry, PlacementsAndTheirCorrections) {
  EXPECT_EQ(FeedPlacement::tail(), FeedPlacement(0, 0.0, std::nullopt, true));
  EXPECT_NE(FeedPlacement(3, 0.3), FeedPlacement(3, 0.3, 0.0));
  EXPECT_NE(qHash(FeedPlacement(3, 0.3)), qHash(FeedPlacement(3, 0.3, 0.0)));
  // An index at the letter count is the tail.
  EXPECT_TRUE(FeedPlacement(5, 0.5).isTailFor(5));
  EXPECT_FALSE(FeedPlacement(4, 0.5).isTailFor(5));

  const FeedBand down{100, 500, false};
  // The letter's top comes to 0.25 of the band below the band's top.
  EXPECT_DOUBLE_EQ(down.placementCorrection(1000, 80, 0.25), 1000 - 100 - 100);
  const FeedBand up{100, 500, true};
  // Reverse: its top on screen is its end.
  EXPECT_DOUBLE_EQ(up.placementCorrection(1000, 80, 0.25), 1080 - 500 + 100);
  // A point 30 past the edge of a 20 px letter is clamped to 19; below 1 px, to 0.
  EXPECT_DOUBLE_EQ(down.centreCorrection(1000, 20, 30), 1019 - 300);
  EXPECT_DOUBLE_EQ(down.centreCorrection(1000, 0.5, 30), 1000 - 300);
  EXPECT_DOUBLE_EQ(down.tailCorrection(40), -60);
}

}  // namespace
}  // namespace lyrette
