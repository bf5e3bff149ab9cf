// The reaction panel's logic without a window: what a pick reports, which segment shows, when
// the confirmation plays, the preview spring, the message section's send rules, and the theme
// the segments are drawn under.

#include "core/widgets/reactions/reaction_panel_model.h"
#include "core/utils/async/detach.h"
#include "core/widgets/reactions/reaction_panel_items.h"
#include "tests/support/testing.h"

#include "halcy/lens/lens_appearances.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace lyrette;
using lyrette::testing::waitUntil;

namespace {

constexpr auto none = std::nullopt;
using MaybeReaction = std::optional<Reaction>;

// The segments with every port recorded: reports, plays and cancels in order, and the work
// waiting for the end of the frame, run by endFrame.
struct Segments {
  std::vector<MaybeReaction> reports;
  std::vector<std::string> feedback;
  std::deque<std::function<void()>> frameEnd;
  // What the owner does with a report, within the same frame.
  std::function<void(MaybeReaction)> owner;
  std::unique_ptr<ReactionSegmentsModel> model;

  explicit Segments(MaybeReaction reaction = none, bool reducedMotion = false) {
    model = std::make_unique<ReactionSegmentsModel>(
        ReactionSegmentsModel::Ports{
            .onReaction =
                [this](MaybeReaction pick) {
                  reports.push_back(pick);
                  if (owner) owner(pick);
                },
            .afterFrame = [this](std::function<void()> work) { frameEnd.push_back(work); },
            .play =
                [this](Reaction r) { feedback.push_back("play " + enumNameText(r).toStdString()); },
            .cancel = [this] { feedback.push_back("cancel"); }},
        reaction);
    model->setReducedMotion(reducedMotion);
    feedback.clear();
  }

  void endFrame() {
    auto work = std::move(frameEnd);
    frameEnd.clear();
    for (auto& run : work) run();
  }

  // An optimistic owner: applies every report at once.
  void applyAtOnce() {
    owner = [this](MaybeReaction pick) { model->setReaction(pick); };
  }
};

}  // namespace

TEST(ReactionSegments, OfferedSegmentsAndTheSelectedOne) {
  const std::pair<MaybeReaction, std::optional<int>> cases[] = {{none, none},
                                                                {Reaction::skip, 0},
                                                                {Reaction::maybe, 0},
                                                                {Reaction::good, 1},
                                                                {Reaction::fire, 2}};
  for (const auto& [reaction, index] : cases) {
    EXPECT_EQ(reactionSegment(reaction), index);
    EXPECT_EQ(Segments(reaction).model->selectedIndex(), index);
  }
  EXPECT_EQ(shownReaction(Reaction::maybe), Reaction::skip);
}

TEST(ReactionSegments, PickingReportsTheReactionAndARePickReportsNone) {
  struct Case {
    MaybeReaction current;
    int segment;
    MaybeReaction reported;
  };
  const Case cases[] = {
      {none, 0, Reaction::skip},
      {none, 2, Reaction::fire},
      {Reaction::skip, 1, Reaction::good},
      {Reaction::good, 1, none},
      {Reaction::fire, 2, none},
      // maybe is shown as skip: pressing "Listened" clears it, the others replace it.
      {Reaction::maybe, 0, none},
      {Reaction::maybe, 1, Reaction::good},
  };
  for (const Case& c : cases) {
    Segments s(c.current);
    s.model->selectSegment(c.segment);
    ASSERT_EQ(s.reports.size(), 1u);
    EXPECT_EQ(s.reports[0], c.reported) << c.segment;
    // Never maybe: the panel reports only what it offers.
    EXPECT_NE(s.reports[0], Reaction::maybe);
  }
}

TEST(ReactionSegments, ConfirmationPlaysOnlyForTheOwnPickAppliedInItsFrame) {
  struct Case {
    const char* name;
    MaybeReaction current;
    bool reducedMotion;
    // Runs against the segments; returns nothing, the feedback log is compared.
    std::function<void(Segments&)> steps;
    std::vector<std::string> feedback;
  };
  const Case cases[] = {
      {"optimistic owner",
       none,
       false,
       [](Segments& s) {
         s.applyAtOnce();
         s.model->selectSegment(1);
       },
       {"cancel", "play good"}},
      {"replacing a reaction",
       Reaction::skip,
       false,
       [](Segments& s) {
         s.applyAtOnce();
         s.model->selectSegment(2);
       },
       {"cancel", "play fire"}},
      {"applied after the frame",
       none,
       false,
       [](Segments& s) {
         s.model->selectSegment(1);
         s.endFrame();
         s.model->setReaction(Reaction::good);
       },
       {"cancel"}},
      {"applied later in the same frame",
       none,
       false,
       [](Segments& s) {
         s.model->selectSegment(1);
         s.model->setReaction(Reaction::good);
         s.endFrame();
       },
       {"cancel", "play good"}},
      {"reaction from elsewhere",
       none,
       false,
       [](Segments& s) { s.model->setReaction(Reaction::fire); },
       {"cancel"}},
      {"another reaction than the pick",
       none,
       false,
       [](Segments& s) {
         s.model->selectSegment(1);
         s.model->setReaction(Reaction::fire);
       },
       {"cancel"}},
      {"cleared by a re-pick",
       Reaction::good,
       false,
       [](Segments& s) {
         s.applyAtOnce();
         s.model->selectSegment(1);
       },
       {"cancel"}},
      {"a press forgets the pick",
       none,
       false,
       [](Segments& s) {
         s.model->selectSegment(1);
         s.model->pointerDown();
         s.model->setReaction(Reaction::good);
       },
       {"cancel", "cancel"}},
      {"reduced motion",
       none,
       true,
       [](Segments& s) {
         s.applyAtOnce();
         s.model->selectSegment(1);
       },
       {"cancel"}},
      {"maybe becoming skip is no change",
       Reaction::maybe,
       false,
       [](Segments& s) { s.model->setReaction(Reaction::skip); },
       {}},
      {"the same reaction again is no change",
       Reaction::good,
       false,
       [](Segments& s) { s.model->setReaction(Reaction::good); },
       {}},
  };
  for (const Case& c : cases) {
    Segments s(c.current, c.reducedMotion);
    c.steps(s);
    EXPECT_EQ(s.feedback, c.feedback) << c.name;
  }
}

TEST(ReactionSegments, AnOlderFrameEndKeepsANewerPickPending) {
  Segments s;
  s.model->selectSegment(0);
  s.model->selectSegment(1);
  // The first pick's frame ends: the second is still waiting.
  s.frameEnd.front()();
  s.frameEnd.pop_front();
  EXPECT_EQ(s.model->pending(), Reaction::good);
  s.endFrame();
  EXPECT_EQ(s.model->pending(), none);
}

TEST(ReactionSegments, ReducedMotionCancelsTheFeedbackAndAGoneModelIgnoresItsFrame) {
  Segments s;
  s.model->setReducedMotion(true);
  EXPECT_EQ(s.feedback, std::vector<std::string>{"cancel"});
  s.model->setReducedMotion(false);
  EXPECT_EQ(s.feedback.size(), 1u);

  s.model->selectSegment(2);
  s.model.reset();
  s.endFrame();  // would touch the model if it did not know it is gone
}

TEST(ReactionPreviewSpring, TargetsAndTheClampedUnderdampedMotion) {
  struct Case {
    bool aimed, chosen, reduced;
    double target;
  };
  const Case targets[] = {{true, false, false, 1},
                          {true, true, false, 0},
                          {false, false, false, 0},
                          {true, false, true, 0}};
  for (const Case& c : targets) {
    EXPECT_EQ(ReactionPreviewSpring::targetFor(c.aimed, c.chosen, c.reduced), c.target);
  }
  const halcy::HalcySpringDescription d = ReactionPreviewSpring::spring().description();
  EXPECT_NEAR(d.stiffness, 230, 1e-9);
  EXPECT_NEAR(d.damping, 23, 1e-9);

  ReactionPreviewSpring preview;
  preview.aim(0, true, false, false);
  // Slightly underdamped: it would pass 1, and is held at 1 instead.
  halcy::HalcySpringState free(ReactionPreviewSpring::spring(), 0);
  free.retarget(0, 1);
  double freeMax = 0, shownMax = 0;
  for (double t = 0; t < 1.5; t += 1.0 / 120) {
    freeMax = std::max(freeMax, free.value(t));
    shownMax = std::max(shownMax, preview.value(t));
    EXPECT_GE(preview.value(t), 0);
  }
  EXPECT_GT(freeMax, 1.0);
  EXPECT_EQ(shownMax, 1.0);
  EXPECT_TRUE(preview.settled(1.5));
  EXPECT_NEAR(preview.value(1.5), 1, 1e-3);

  // Leaving again goes down from 1, and undershoot is held at 0.
  preview.aim(1.5, false, false, false);
  EXPECT_NEAR(preview.value(1.5), 1, 1e-3);
  for (double t = 1.5; t < 3; t += 1.0 / 120) EXPECT_GE(preview.value(t), 0);
  EXPECT_NEAR(preview.value(3), 0, 1e-3);
}

TEST(ReactionPreviewSpring, ReducedMotionJumpsToRestAndStaysThere) {
  ReactionPreviewSpring preview;
  preview.aim(0, true, false, false);
  EXPECT_GT(preview.value(0.1), 0.2);
  preview.aim(0.1, true, false, true);
  EXPECT_EQ(preview.value(0.1), 0);
  EXPECT_EQ(preview.value(0.5), 0);
  EXPECT_TRUE(preview.settled(0.1));
  // Aiming again under reduced motion moves nothing.
  preview.aim(0.6, true, false, true);
  EXPECT_EQ(preview.value(0.7), 0);
}

namespace {

// The message section with an owner whose sends wait until the test answers them.
struct Message {
  std::vector<std::shared_ptr<QPromise<bool>>> sends;
  std::deque<std::function<void()>> frameEnd;
  int focused = 0;
  int changes = 0;
  std::unique_ptr<ReactionMessageModel> model;

  explicit Message(std::optional<QString> sent = none, const QString& text = {}) {
    model = std::make_unique<ReactionMessageModel>(
        ReactionMessageModel::Ports{
            .send = [this]() -> QCoro::Task<bool> {
              auto promise = std::make_shared<QPromise<bool>>();
              promise->start();
              sends.push_back(promise);
              QFuture<bool> answer = promise->future();
              co_return co_await answer;
            },
            .afterFrame = [this](std::function<void()> work) { frameEnd.push_back(work); },
            .focusField = [this] { ++focused; },
            .changed = [this] { ++changes; }},
        std::move(sent), text);
  }

  void answer(std::size_t send, bool saved) {
    sends.at(send)->addResult(saved);
    sends.at(send)->finish();
  }

  // Starts a send as the view does; ended[i] turns true once the i-th has run to its end.
  void send() {
    ended.push_back(false);
    detach(lyrette::testing::markingEnd(model->send(), ended.back()));
  }
  // Lets an answered send run to its end.
  void settle(std::size_t send) {
    ASSERT_TRUE(waitUntil([&] { return ended.at(send); }));
  }

  std::deque<bool> ended;
};

}  // namespace

TEST(ReactionMessage, CanSendAndEditingAtCreation) {
  struct Case {
    std::optional<QString> sent;
    QString text;
    bool canSend, editing;
  };
  const Case cases[] = {
      {none, "", false, true},
      {none, "   \n", false, true},
      {none, "nice", true, true},
      // A message was sent before: an empty field may be sent (it removes the message).
      {QString("loved it"), "", true, false},
      {QString("  "), "", false, true},
      {QString(""), "hi", true, true},
  };
  for (const Case& c : cases) {
    Message m(c.sent, c.text);
    EXPECT_EQ(m.model->canSend(), c.canSend) << c.text.toStdString();
    EXPECT_EQ(m.model->editing(), c.editing) << c.text.toStdString();
    EXPECT_EQ(m.model->showingSent(), !c.editing);
    // A message found sent is not one the user just sent: nothing to read out.
    EXPECT_FALSE(m.model->justSent());
  }
}

TEST(ReactionMessage, ABlankSendDoesNothing) {
  Message m(none, "  ");
  m.send();
  EXPECT_TRUE(m.sends.empty());
  EXPECT_TRUE(m.model->editing());
  EXPECT_EQ(m.model->sendGeneration(), 0);
}

TEST(ReactionMessage, AFailedSendEditsAgainAndASavedOneDoesNot) {
  for (const bool saved : {false, true}) {
    Message m(QString("old"), "");
    m.model->startEditing();
    m.model->setText("new words");
    m.send();
    ASSERT_EQ(m.sends.size(), 1u);
    EXPECT_FALSE(m.model->editing());
    EXPECT_TRUE(m.model->showingSent());
    EXPECT_TRUE(m.model->justSent());
    m.answer(0, saved);
    m.settle(0);
    EXPECT_EQ(m.model->editing(), !saved) << saved;
    EXPECT_EQ(m.model->justSent(), saved) << saved;
  }
}

TEST(ReactionMessage, AStaleFailedSendNeverReopensEditing) {
  Message m(QString("old"), "first");
  m.send();
  m.model->startEditing();
  m.send();
  ASSERT_EQ(m.sends.size(), 2u);
  // The first fails after the second has started: nothing reopens.
  m.answer(0, false);
  m.settle(0);
  EXPECT_FALSE(m.model->editing());
  // The newest one's failure does.
  m.answer(1, false);
  m.settle(1);
  EXPECT_TRUE(m.model->editing());
}

TEST(ReactionMessage, AFailureAfterTheSectionIsGoneTouchesNothing) {
  Message m(none, "hello");
  m.send();
  m.model.reset();
  const int changesBefore = m.changes;
  m.answer(0, false);
  m.settle(0);
  // The section's model is not brought back to editing: no change, no focus, no frame work.
  EXPECT_EQ(m.changes, changesBefore);
  EXPECT_EQ(m.focused, 0);
  EXPECT_TRUE(m.frameEnd.empty());
}

TEST(ReactionMessage, EditFocusesTheFieldAfterTheFrame) {
  Message m(QString("sent"), "");
  EXPECT_TRUE(m.model->showingSent());
  m.model->startEditing();
  EXPECT_TRUE(m.model->editing());
  EXPECT_FALSE(m.model->justSent());
  EXPECT_EQ(m.focused, 0);
  m.frameEnd.front()();
  EXPECT_EQ(m.focused, 1);
}

TEST(ReactionMessage, TheSentMessageDecidesEditingAndTheHint) {
  Message m(none, "");
  // A first message: editing ends when the send starts and the owner passes it back.
  m.model->setText("great");
  m.send();
  EXPECT_FALSE(m.model->showingSent());
  EXPECT_FALSE(m.model->justSent());
  m.model->setSentMessage(QString("great"));
  EXPECT_TRUE(m.model->showingSent());
  EXPECT_TRUE(m.model->justSent());
  // Removed elsewhere: editing again, and a later message shown is not the user's send.
  m.model->setSentMessage(QString(""));
  EXPECT_TRUE(m.model->editing());
  m.model->setSentMessage(QString("from elsewhere"));
  EXPECT_FALSE(m.model->justSent());

  const std::tuple<std::optional<QString>, bool, bool> hints[] = {
      {none, true, true}, {none, false, false}, {QString("kept"), true, false}};
  for (const auto& [sent, removed, removal] : hints) {
    EXPECT_EQ(Message(sent).model->hintIsRemoval(removed), removal);
  }
}

TEST(ReactionTrackTheme, TheTrackLosesItsBorderAndNothingElseDoes) {
  using halcy::HalcyBorderSide;
  using halcy::HalcyBorderStyle;
  using halcy::HalcyGlassKind;
  const HalcyBorderSide solid{QColor(Qt::red), 1.5, HalcyBorderStyle::solid, -1};
  const HalcyBorderSide liquid{QColor(Qt::blue), 0.5, HalcyBorderStyle::solid, 0};
  const halcy::HalcySurfaceBorders flat = halcy::HalcySurfaceBorders().copyWith(
      {{HalcyGlassKind::track, solid}, {HalcyGlassKind::button, solid}});
  const halcy::HalcySurfaceBorders glass = halcy::HalcySurfaceBorders().copyWith(
      {{HalcyGlassKind::track, liquid}, {HalcyGlassKind::lens, liquid}});
  struct Case {
    std::optional<halcy::HalcySurfaceBorders> borders, liquidBorders;
    HalcyBorderSide flatButton, liquidButton, liquidLens;
  };
  const Case cases[] = {
      // Both given: each keeps its own other sides.
      {flat, glass, solid, {}, liquid},
      // No liquid borders: the flat ones stand in for them.
      {flat, std::nullopt, solid, solid, {}},
      // None at all: every side empty.
      {std::nullopt, std::nullopt, {}, {}, {}},
  };
  for (const Case& c : cases) {
    halcy::HalcyThemeData inherited;
    inherited.borders = c.borders;
    inherited.liquidBorders = c.liquidBorders;
    inherited.tint = QColor(Qt::green);
    halcy::HalcyThemeContext context;
    context.theme = &inherited;
    const halcy::HalcyThemeData data = ReactionTrackTheme::derive(context, 0);
    EXPECT_TRUE(data.borders->side(HalcyGlassKind::track).isEmpty());
    EXPECT_TRUE(data.liquidBorders->side(HalcyGlassKind::track).isEmpty());
    EXPECT_EQ(data.borders->side(HalcyGlassKind::button), c.flatButton);
    EXPECT_EQ(data.liquidBorders->side(HalcyGlassKind::button), c.liquidButton);
    EXPECT_EQ(data.liquidBorders->side(HalcyGlassKind::lens), c.liquidLens);
    EXPECT_EQ(data.tint, inherited.tint);
    EXPECT_TRUE(data.appearances.empty());
  }
  // Given a height, the segmented control is made as high as its box.
  const halcy::HalcyThemeData tall = ReactionTrackTheme::derive({}, 40);
  const auto look = tall.appearance<halcy::HalcySegmentedControlAppearance>();
  ASSERT_TRUE(look);
  EXPECT_EQ(look->height, 40);
  EXPECT_EQ(look->trackColor, halcy::HalcySegmentedControlAppearance::light()->trackColor);
}
