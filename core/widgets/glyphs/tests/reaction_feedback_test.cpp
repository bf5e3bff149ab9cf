// The confirmation clock on frame times given by the test: strength of replays, maybe as
// skip, durations, cancel, and which icons follow it.

#include "core/widgets/glyphs/reaction_glyph.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

constexpr std::int64_t ms = 1000;

TEST(ReactionFeedbackTest, AReplayWithinOnePointOneSecondsIsGentler) {
  struct Case {
    const char* name;
    Reaction first;
    Reaction second;
    std::int64_t gap;
    double strength;
  };
  const Case cases[] = {
      {"same within 1.1 s", Reaction::fire, Reaction::fire, 1099 * ms, 0.65},
      {"same after 1.1 s", Reaction::fire, Reaction::fire, 1100 * ms, 1.0},
      {"another reaction", Reaction::fire, Reaction::good, 200 * ms, 1.0},
      {"maybe after skip", Reaction::skip, Reaction::maybe, 300 * ms, 0.65},
  };
  for (const Case& c : cases) {
    ReactionFeedbackCore feedback;
    EXPECT_EQ(feedback.strength(), 1.0);
    feedback.play(c.first, 5'000 * ms);
    EXPECT_EQ(feedback.strength(), 1.0) << c.name;
    feedback.play(c.second, 5'000 * ms + c.gap);
    EXPECT_EQ(feedback.strength(), c.strength) << c.name;
  }
  // Each play counts from its own time: a third play close to the second is gentle again,
  // and cancel forgets no play.
  ReactionFeedbackCore feedback;
  feedback.play(Reaction::good, 0);
  feedback.play(Reaction::good, 1000 * ms);
  feedback.cancel();
  feedback.play(Reaction::good, 2000 * ms);
  EXPECT_EQ(feedback.strength(), 0.65);
}

TEST(ReactionFeedbackTest, MaybePlaysAsSkipForSkipsDuration) {
  ReactionFeedbackCore feedback;
  feedback.play(Reaction::maybe, 0);
  EXPECT_EQ(feedback.current(), Reaction::skip);
  EXPECT_EQ(ReactionFeedbackCore::durationOf(Reaction::maybe).count(), 560);
  EXPECT_TRUE(feedback.advance(280 * ms));
  EXPECT_DOUBLE_EQ(feedback.progress(), 0.5);
  EXPECT_FALSE(feedback.advance(560 * ms));
  EXPECT_DOUBLE_EQ(feedback.progress(), 1.0);
  EXPECT_FALSE(feedback.running());
  // The play has rested: the reaction stays current at the rest pose.
  EXPECT_EQ(feedback.current(), Reaction::skip);
  EXPECT_EQ(reactionGlyph(Reaction::skip, feedback.poseOf(Reaction::skip, 0)),
            reactionGlyph(Reaction::skip, {}));

  EXPECT_EQ(ReactionFeedbackCore::durationOf(Reaction::good).count(), 600);
  EXPECT_EQ(ReactionFeedbackCore::durationOf(Reaction::fire).count(), 840);
  feedback.play(Reaction::fire, 10'000 * ms);
  EXPECT_TRUE(feedback.advance(839 * ms));
  EXPECT_FALSE(feedback.advance(840 * ms));
}

TEST(ReactionFeedbackTest, OnlyTheCurrentReactionsIconMovesAndCancelRestsEveryIcon) {
  ReactionFeedbackCore feedback;
  feedback.play(Reaction::fire, 0);
  feedback.advance(336 * ms);  // 40 % of the heart's play
  const GlyphDrawing heartMid = reactionGlyph(Reaction::fire, feedback.poseOf(Reaction::fire, 0));
  EXPECT_NE(heartMid, reactionGlyph(Reaction::fire, {}));
  // The other cells keep their preview pose.
  EXPECT_EQ(reactionGlyph(Reaction::good, feedback.poseOf(Reaction::good, 0.7)),
            reactionGlyph(Reaction::good, {0.7}));
  EXPECT_EQ(reactionGlyph(Reaction::skip, feedback.poseOf(Reaction::maybe, 0)),
            reactionGlyph(Reaction::skip, {}));
  EXPECT_GT(feedback.surge(), 0.9);

  feedback.cancel();
  EXPECT_FALSE(feedback.current().has_value());
  EXPECT_FALSE(feedback.running());
  EXPECT_FALSE(feedback.advance(400 * ms));  // a stopped clock stays where it is
  EXPECT_DOUBLE_EQ(feedback.progress(), 0.4);
  EXPECT_EQ(feedback.surge(), 0);
  EXPECT_EQ(reactionGlyph(Reaction::fire, feedback.poseOf(Reaction::fire, 0.5)),
            reactionGlyph(Reaction::fire, {0.5}));
}

TEST(ReactionFeedbackTest, EaseAndEnvelope) {
  using F = ReactionFeedbackCore;
  EXPECT_EQ(F::ease(0.2, 0.6, 0.1), 0);
  EXPECT_DOUBLE_EQ(F::ease(0.2, 0.6, 0.4), 0.5);
  EXPECT_EQ(F::ease(0.2, 0.6, 0.9), 1);
  EXPECT_EQ(F::envelope(0.05, 0.1, 0.3, 0.5, 0.9), 0);
  EXPECT_EQ(F::envelope(0.4, 0.1, 0.3, 0.5, 0.9), 1);
  EXPECT_DOUBLE_EQ(F::envelope(0.7, 0.1, 0.3, 0.5, 0.9), 0.5);
  EXPECT_EQ(F::envelope(0.95, 0.1, 0.3, 0.5, 0.9), 0);
}

}  // namespace
