#include "features/reads/controllers/read_marks_scope.h"
#include "core/app/dependencies.h"
#include "core/scopes/dependencies_scope.h"
#include "features/mail/tests/scripted_api.h"
#include "features/reads/screen/seen_at_rest.h"
#include "tests/support/testing.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace lyrette {
namespace {

using namespace lyrette::testing;

// A letter feed as seen reporting watches it.
class FakeFeed : public SeenFeed {
 public:
  SeqRanges ranges;
  bool idle = true;
  SeqRanges fullyVisible() const override { return ranges; }
  bool isIdle() const override { return idle; }
  // A layout settles with the feed moving or at rest.
  void settle(SeqRanges shown, bool atRest) {
    const bool restChanged = idle != atRest;
    ranges = std::move(shown);
    idle = atRest;
    if (restChanged) {
      Q_EMIT idleChanged();
    } else {
      Q_EMIT geometryChanged();
    }
  }
};

TEST(ReadMarksScope, ScopeOwnsTheControllerAndLookupsGiveNoneOutside) {
  auto api = std::make_shared<ScriptedApi>();
  api->readMarks.set({give(ReadMarks(SeqRanges::span(1, 4), {}))});
  auto dependencies = std::make_shared<Dependencies>(ProcessRole::app);
  dependencies->api.set(api);
  DependencyInherited root(dependencies);
  QQuickItem outside;
  EXPECT_EQ(ReadMarksScope::maybeStateOf(&outside), std::nullopt);
  EXPECT_EQ(ReadMarksScope::maybeScopeControllerOf(&outside), nullptr);

  auto* scope = new ReadMarksScope();
  scope->setParentItem(&root);
  auto* child = new QQuickItem(scope);
  ASSERT_TRUE(scope->isBuilt());
  EXPECT_EQ(api->calls, QStringList{"watchReadMarks"});
  const auto state = ReadMarksScope::maybeStateOf(child);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->stateType, StateType::success);
  EXPECT_EQ(ReadMarksScope::maybeScopeControllerOf(child), scope);

  run(ReadMarksScope::maybeScopeControllerOf(child)->refresh());
  EXPECT_EQ(api->calls.last(), "watchReadMarks fresh");
  QPointer<ReadMarksStateController> controller = scope->controller();
  delete scope;
  EXPECT_TRUE(controller.isNull());
}

TEST(SeenAtRest, ReportsWholeRangesOnlyAtRestWhileVisited) {
  FakeFeed feed;
  SeenAtRest view;
  QList<SeqRanges> reports;
  view.setOnSeen([&reports](const SeqRanges& ranges) { reports << ranges; });
  view.setFeed(&feed);

  feed.settle(SeqRanges::span(3, 5), false);  // scrolling
  EXPECT_TRUE(reports.isEmpty());
  feed.settle(SeqRanges::span(4, 6), true);
  EXPECT_EQ(reports, QList<SeqRanges>{SeqRanges::span(4, 6)});
  feed.settle(SeqRanges(), true);  // nothing shown whole
  EXPECT_EQ(reports.size(), 1);

  view.setVisiting(false);
  feed.settle(SeqRanges::span(7, 8), true);
  QCoreApplication::processEvents();
  EXPECT_EQ(reports.size(), 1);
  view.setVisiting(true);
  EXPECT_EQ(reports.size(), 1);  // after the next frame
  QCoreApplication::processEvents();
  EXPECT_EQ(reports.last(), SeqRanges::span(7, 8));
  EXPECT_EQ(reports.size(), 2);

  view.setReporting(false);
  feed.settle(SeqRanges::span(9, 9), true);
  EXPECT_EQ(reports.size(), 2);
  view.setReporting(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(reports.last(), SeqRanges::span(9, 9));

  // A check due after a frame does not run once the view is gone.
  auto* leaving = new SeenAtRest();
  int late = 0;
  leaving->setOnSeen([&late](const SeqRanges&) { ++late; });
  leaving->setFeed(&feed);
  leaving->setVisiting(false);
  leaving->setVisiting(true);
  delete leaving;
  QCoreApplication::processEvents();
  EXPECT_EQ(late, 0);
}

}  // namespace
}  // namespace lyrette
