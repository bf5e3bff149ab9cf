#include "features/shell/controllers/bottom_bar_state_controller.h"
#include "features/shell/visit/visit_boundary_state.h"
#include "features/shell/visit/visit_boundary_tracker.h"

#include <QSignalSpy>

#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;

namespace {

using Calls = QList<VisitCall>;
constexpr VisitCall visit = VisitCall::visit;
constexpr VisitCall sweep = VisitCall::sweep;
constexpr VisitCall leave = VisitCall::leave;
constexpr VisitCall resumeHidden = VisitCall::resumeHidden;

enum class Event { shown, notShown, hide, resume };

struct Step {
  Event event;
  Calls calls;
  bool visiting;
};

Calls apply(VisitBoundaryState& state, Event event) {
  switch (event) {
    case Event::shown:
      return state.tabShownChanged(true);
    case Event::notShown:
      return state.tabShownChanged(false);
    case Event::hide:
      return state.windowHidden();
    case Event::resume:
      return state.windowResumed();
  }
  return {};
}

TEST(VisitBoundaryTest, TransitionTable) {
  struct Scenario {
    const char* name;
    bool shownAtStart;
    QList<Step> steps;
  };
  const Scenario scenarios[] = {
      {"leaving the tab", true, {{Event::notShown, {leave}, false}}},
      {"coming to the tab", false, {{Event::shown, {visit, sweep}, true}}},
      {"the same tab again", true, {{Event::shown, {}, true}}},
      {"hidden and resumed on the tab",
       true,
       {{Event::hide, {leave}, false}, {Event::resume, {visit, sweep}, true}}},
      {"hidden and resumed on another tab",
       false,
       {{Event::hide, {}, false}, {Event::resume, {resumeHidden}, false}}},
      {"tab left while hidden",
       true,
       {{Event::hide, {leave}, false},
        {Event::notShown, {}, false},
        {Event::resume, {resumeHidden}, false}}},
      {"tab reached while hidden",
       false,
       {{Event::hide, {}, false},
        {Event::shown, {}, false},
        {Event::resume, {visit, sweep}, true}}},
      {"resumed without being hidden", true, {{Event::resume, {}, true}}},
  };
  for (const Scenario& scenario : scenarios) {
    VisitBoundaryState state;
    state.dependenciesChanged(scenario.shownAtStart);
    EXPECT_EQ(state.visiting(), scenario.shownAtStart) << scenario.name;
    int index = 0;
    for (const Step& step : scenario.steps) {
      EXPECT_EQ(apply(state, step.event), step.calls) << scenario.name << " step " << index;
      EXPECT_EQ(state.visiting(), step.visiting) << scenario.name << " step " << index;
      ++index;
    }
  }
}

TEST(VisitBoundaryTest, FirstVisitOnlySweepsAndOutsideAShellAlwaysVisits) {
  VisitBoundaryState outside;
  outside.dependenciesChanged(tabShown(nullptr, ShellTab::mail));
  EXPECT_TRUE(outside.visiting());
  EXPECT_EQ(outside.started(), Calls{sweep});

  BottomBarStateController bar(ShellTab::library);
  VisitBoundaryState mail;
  mail.dependenciesChanged(tabShown(&bar, ShellTab::mail));
  EXPECT_TRUE(mail.started().isEmpty());
}

TEST(VisitBoundaryTest, SeenOnTable) {
  EXPECT_EQ(seenOn(ShellTab::library), QList<NotificationKind>{NotificationKind::tracks});
  EXPECT_EQ(seenOn(ShellTab::mail),
            (QList<NotificationKind>{NotificationKind::replies, NotificationKind::friends}));
  EXPECT_TRUE(seenOn(ShellTab::profile).isEmpty());
}

TEST(LifecycleTest, PhaseOfWindowAndApplication) {
  struct Case {
    QWindow::Visibility visibility;
    Qt::ApplicationState state;
    LifecyclePhase expected;
  };
  const Case cases[] = {
      {QWindow::Windowed, Qt::ApplicationActive, LifecyclePhase::resumed},
      {QWindow::FullScreen, Qt::ApplicationActive, LifecyclePhase::resumed},
      {QWindow::Maximized, Qt::ApplicationInactive, LifecyclePhase::inactive},
      {QWindow::Minimized, Qt::ApplicationActive, LifecyclePhase::hidden},
      {QWindow::Hidden, Qt::ApplicationActive, LifecyclePhase::hidden},
      {QWindow::Windowed, Qt::ApplicationHidden, LifecyclePhase::hidden},
      {QWindow::Windowed, Qt::ApplicationSuspended, LifecyclePhase::hidden},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lifecyclePhaseOf(c.visibility, c.state), c.expected)
        << int(c.visibility) << " " << int(c.state);
  }
}

TEST(LifecycleTest, EventsOnEnteringHiddenOrResumed) {
  using P = LifecyclePhase;
  using E = LifecycleEvent;
  struct Case {
    P phase;
    std::optional<E> expected;
  };
  // Losing focus is no hide; minimising is; coming back to focus resumes.
  const Case steps[] = {
      {P::inactive, std::nullopt}, {P::resumed, E::resumed},  {P::inactive, std::nullopt},
      {P::hidden, E::hidden},      {P::hidden, std::nullopt}, {P::inactive, std::nullopt},
      {P::resumed, E::resumed},    {P::hidden, E::hidden},    {P::resumed, E::resumed},
  };
  LifecycleTracker tracker;
  int index = 0;
  for (const Case& step : steps) {
    EXPECT_EQ(tracker.update(step.phase), step.expected) << "step " << index++;
  }
}

// One boundary as a screen sees it: every call it got, in order.
struct Screen {
  Screen(ShellTab tab, BottomBarStateController* bar) : tracker(tab) {
    QObject::connect(&tracker, &VisitBoundaryTracker::visitBegan, &tracker,
                     [this] { calls << "visit"; });
    QObject::connect(&tracker, &VisitBoundaryTracker::visitEnded, &tracker,
                     [this] { calls << "leave"; });
    QObject::connect(&tracker, &VisitBoundaryTracker::resumedHidden, &tracker,
                     [this] { calls << "resumeHidden"; });
    QObject::connect(&tracker, &VisitBoundaryTracker::sweepRequested, &tracker,
                     [this](const QList<NotificationKind>& kinds) {
                       QStringList names;
                       for (NotificationKind kind : kinds) names << enumNameText(kind);
                       calls << "sweep " + names.join(",");
                     });
    tracker.setBottomBar(bar);
    tracker.start();
  }
  QStringList take() { return std::exchange(calls, {}); }

  VisitBoundaryTracker tracker;
  QStringList calls;
};

TEST(VisitBoundaryTrackerTest, TabSwitchesAndWindowHidingReachTheRightScreens) {
  BottomBarStateController bar(ShellTab::mail);
  Screen mailList(ShellTab::mail, &bar);
  Screen conversation(ShellTab::mail, &bar);
  Screen library(ShellTab::library, &bar);
  EXPECT_EQ(mailList.take(), QStringList{"sweep replies,friends"});  // first visit: sweep only
  conversation.take();
  EXPECT_TRUE(library.take().isEmpty());

  bar.select(ShellTab::library);
  EXPECT_EQ(conversation.take(), QStringList{"leave"});
  EXPECT_EQ(mailList.take(), QStringList{"leave"});
  EXPECT_EQ(library.take(), (QStringList{"visit", "sweep tracks"}));

  bar.select(ShellTab::mail);
  library.take();
  mailList.take();
  conversation.take();
  QSignalSpy visiting(&conversation.tracker, &VisitBoundaryTracker::visitingChanged);
  for (Screen* screen : {&mailList, &conversation, &library}) {
    screen->tracker.setLifecyclePhase(LifecyclePhase::inactive);  // focus lost: no hide
    screen->tracker.setLifecyclePhase(LifecyclePhase::hidden);
  }
  EXPECT_EQ(conversation.take(), QStringList{"leave"});
  EXPECT_FALSE(conversation.tracker.visiting());
  EXPECT_TRUE(library.take().isEmpty());

  for (Screen* screen : {&mailList, &conversation, &library}) {
    screen->tracker.setLifecyclePhase(LifecyclePhase::resumed);
  }
  EXPECT_EQ(conversation.take(), (QStringList{"visit", "sweep replies,friends"}));
  EXPECT_EQ(library.take(), QStringList{"resumeHidden"});
  EXPECT_EQ(visiting.count(), 2);
}

TEST(VisitBoundaryTrackerTest, AnotherShellMovesTheSubscription) {
  BottomBarStateController first(ShellTab::mail);
  BottomBarStateController second(ShellTab::library);
  Screen mail(ShellTab::mail, &first);
  mail.take();
  mail.tracker.setBottomBar(&second);  // the flag follows without calls
  EXPECT_FALSE(mail.tracker.visiting());
  first.select(ShellTab::profile);
  second.select(ShellTab::mail);
  EXPECT_EQ(mail.take(), (QStringList{"visit", "sweep replies,friends"}));

  mail.tracker.setBottomBar(nullptr);  // outside a shell: always visited
  EXPECT_TRUE(mail.tracker.visiting());
  EXPECT_TRUE(mail.take().isEmpty());
}

}  // namespace
