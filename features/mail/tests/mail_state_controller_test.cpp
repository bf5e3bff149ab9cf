#include "features/mail/controllers/mail_state_controller.h"
#include "core/data/sources/remote/api_error.h"
#include "core/utils/app_clock.h"
#include "features/mail/tests/mail_fixtures.h"
#include "features/mail/tests/scripted_api.h"
#include "tests/support/testing.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lyrette {
namespace {

using namespace lyrette::testing;

ApiError serverError(int status) {
  return ApiError("about:blank", status, ApiErrorCode::internalServerError, "down");
}

TEST(MailState, OrdersPinnedAndLivingByActivityAndFiltersByName) {
  const QDateTime now = QDateTime::currentDateTime();
  MailState state;
  Correspondent b = friendRow("b", "Bea", std::nullopt, true);
  b.becameFriendsAt = now.addYears(-1);
  state.friends = {friendRow("a", "Anna", now), b, friendRow("c", "Cid", now.addDays(-1), true),
                   friendRow("d", "Annabel", now.addDays(-3))};
  EXPECT_EQ(idsOf(state.pinned()), (QStringList{"c", "b"}));
  EXPECT_EQ(idsOf(state.living()), (QStringList{"a", "d"}));

  state.query = "  ";
  EXPECT_FALSE(state.isFiltering());
  EXPECT_EQ(idsOf(state.visibleFriends()), (QStringList{"a", "b", "c", "d"}));
  state.query = "ann";
  EXPECT_TRUE(state.isFiltering());
  EXPECT_EQ(idsOf(state.visibleFriends()), (QStringList{"a", "d"}));
  state.query = "@cid ";
  EXPECT_EQ(idsOf(state.visibleFriends()), (QStringList{"c"}));

  state.self = selfRow();
  EXPECT_EQ(state.friendById("me"), std::nullopt);
  EXPECT_EQ(state.friendById("c")->name, "Cid");
}

TEST(CorrespondentListModel, NewListsMoveChangeAndDropRowsByIdentifier) {
  CorrespondentListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.setRows({friendRow("a"), friendRow("b"), friendRow("c")}, {});
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

  model.setRows({friendRow("c"), friendRow("a", "Ann"), friendRow("d")}, {"c"});
  EXPECT_EQ(model.keys(), (QStringList{"c", "a", "d"}));
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(moved.count(), 1);
  EXPECT_EQ(inserted.count(), 1);
  // c now departing and a renamed: neighbours, reported as one range.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);
  EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 1);
  EXPECT_EQ(reset.count(), 0);
  EXPECT_TRUE(model.data(model.index(0), CorrespondentListModel::DepartingRole).toBool());
  EXPECT_EQ(model.data(model.index(1), CorrespondentListModel::NameRole).toString(), "Ann");
}

class MailControllerTest : public ::testing::Test {
 protected:
  std::shared_ptr<ScriptedApi> api = std::make_shared<ScriptedApi>();
  ManualClock clock;
  MailStateController controller{api, clock};

  void load(QList<Correspondent> friends) {
    api->correspondents.set({give(mailOf(std::move(friends)))});
    run(controller.loadMail());
  }
};

TEST_F(MailControllerTest, SearchReplacesTheStateOnlyOnAChange) {
  QSignalSpy changes(&controller, &StateControllerBase::stateChanged);
  controller.search(" an");
  controller.search(" an");
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(controller.state().query, " an");
  controller.clearSearch();
  controller.clearSearch();
  EXPECT_EQ(changes.count(), 2);
}

TEST_F(MailControllerTest, FriendModelsReadLateShowTheListAndFollowIt) {
  load({friendRow("ann", "Ann"), friendRow("bo", "Bo", std::nullopt, /*pinned=*/true)});
  controller.search("an");
  // First read after the changes: the lists as they are now.
  EXPECT_EQ(controller.visibleFriends()->keys(), QStringList{"ann"});
  EXPECT_EQ(controller.pinnedFriends()->keys(), QStringList{"bo"});
  EXPECT_EQ(controller.livingFriends()->keys(), QStringList{"ann"});
  // From then on each change reaches them.
  controller.clearSearch();
  EXPECT_EQ(controller.visibleFriends()->count(), 2);
}

TEST_F(MailControllerTest, LoadFailureShowsFailureOnlyWithoutAList) {
  api->correspondents.set({fail<CorrespondentsResponse>(serverError(503))});
  run(controller.loadMail());
  EXPECT_EQ(controller.state().stateType, StateType::failure);
  EXPECT_TRUE(controller.state().error);

  // A cached list arrives, then the network read fails: the list stays on screen.
  MailStateController cached(api, clock);
  api->correspondents.set(
      {give(mailOf({friendRow("a")})), fail<CorrespondentsResponse>(serverError(503))});
  run(cached.loadMail());
  EXPECT_EQ(cached.state().stateType, StateType::success);
  EXPECT_TRUE(cached.state().error);
  EXPECT_EQ(idsOf(cached.state().friends), QStringList{"a"});

  // A later read clears the error; only a read with data asks past the cache.
  api->correspondents.set({give(mailOf({friendRow("a"), friendRow("b")}))});
  run(cached.resync());
  EXPECT_FALSE(cached.state().error);
  EXPECT_EQ(api->calls, (QStringList{"watchCorrespondents", "watchCorrespondents",
                                     "watchCorrespondents fresh"}));
}

TEST_F(MailControllerTest, RefreshRaisesItsFailureAfterSettingTheError) {
  load({friendRow("a")});
  api->correspondents.set({fail<CorrespondentsResponse>(serverError(500))});
  bool errorSetFirst = false;
  try {
    run(controller.refresh());
    ADD_FAILURE() << "refresh succeeded";
  } catch (const ApiError& error) {
    errorSetFirst = bool(controller.state().error);
    EXPECT_EQ(error.status(), 500);
  }
  EXPECT_TRUE(errorSetFirst);
  EXPECT_EQ(controller.state().stateType, StateType::success);

  // Started without waiting, a failed refresh is a warning and never a crash report.
  {
    LogCapture log;
    controller.startRefresh();
    EXPECT_TRUE(log.matching("[MailStateController] Refresh failed").size() == 1);
    for (const QString& line : log.lines())
      EXPECT_FALSE(line.startsWith("error")) << line.toStdString();
  }

  // A visit that fails changes nothing at all.
  const MailState before = controller.state();
  run(controller.beginVisit());
  EXPECT_EQ(controller.state(), before);
}

TEST_F(MailControllerTest, TogglePinOfAnUnknownOrOwnRowAsksNothing) {
  load({friendRow("a")});
  EXPECT_FALSE(run(controller.togglePin("zed")));
  EXPECT_FALSE(run(controller.togglePin("me")));
  EXPECT_TRUE(api->callsOf("setCorrespondentPinned").isEmpty());
}

TEST_F(MailControllerTest, RefusedPinFallsBackToTheListThatLandedMeanwhile) {
  // The first load shows a cached list, then waits for the network.
  auto network = std::make_shared<Gate>();
  api->correspondents.set({give(mailOf({friendRow("a", "Ann")})),
                           waitFor<CorrespondentsResponse>(network),
                           give(mailOf({friendRow("a", "Ann Lee"), friendRow("b")}))});
  auto loading = controller.loadMail();
  ASSERT_EQ(controller.state().friends.size(), 1);

  auto answer = std::make_shared<Gate>();
  api->pin.set({waitFor<bool>(answer), fail<bool>(serverError(500))});
  auto toggling = controller.togglePin("a");
  EXPECT_TRUE(controller.state().friendById("a")->isPinned);  // at once

  network->open();  // the network list lands while the pin is in flight
  const Correspondent landed = *controller.state().friendById("a");
  EXPECT_EQ(landed.name, "Ann Lee");
  EXPECT_TRUE(landed.isPinned);
  run(std::move(loading));
  // The pin request went out after the read; the row keeps the new pin until it is answered.
  ASSERT_TRUE(waitUntil([&] { return !api->callsOf("setCorrespondentPinned").isEmpty(); }));
  EXPECT_EQ(api->callsOf("setCorrespondentPinned"), QStringList{"setCorrespondentPinned a 1"});
  EXPECT_TRUE(controller.state().friendById("a")->isPinned);

  answer->open();
  EXPECT_FALSE(run(std::move(toggling)));
  const Correspondent after = *controller.state().friendById("a");
  EXPECT_FALSE(after.isPinned);
  EXPECT_EQ(after.name, "Ann Lee");
  EXPECT_TRUE(controller.state().error);
}

TEST_F(MailControllerTest, TwoTogglesStackAndTheLastAcceptedPinStays) {
  load({friendRow("a")});
  api->pin.set({give(true)});
  auto first = controller.togglePin("a");
  auto second = controller.togglePin("a");
  EXPECT_TRUE(run(std::move(first)));
  EXPECT_TRUE(run(std::move(second)));
  EXPECT_EQ(api->callsOf("setCorrespondentPinned"),
            (QStringList{"setCorrespondentPinned a 1", "setCorrespondentPinned a 0"}));
  EXPECT_FALSE(controller.state().friendById("a")->isPinned);
}

TEST_F(MailControllerTest, BlockedRowDepartsAfter300msInOneChange) {
  load({friendRow("a"), friendRow("b")});
  api->block.set({give(BlockedUser{})});
  EXPECT_TRUE(run(controller.blockCorrespondent("a")));
  EXPECT_TRUE(controller.state().departingIds.contains("a"));
  ASSERT_EQ(controller.pinnedFriends()->count() + controller.livingFriends()->count(), 2);

  clock.advance(std::chrono::milliseconds(200));
  // Blocking again asks the server again but does not restart the departure.
  EXPECT_TRUE(run(controller.blockCorrespondent("a")));
  EXPECT_EQ(api->callsOf("blockUser").size(), 2);

  QSignalSpy changes(&controller, &StateControllerBase::stateChanged);
  clock.advance(std::chrono::milliseconds(99));
  EXPECT_EQ(changes.count(), 0);
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(idsOf(controller.state().friends), QStringList{"b"});
  EXPECT_TRUE(controller.state().departingIds.isEmpty());
  EXPECT_EQ(controller.livingFriends()->keys(), QStringList{"b"});
}

TEST_F(MailControllerTest, RefusedBlockKeepsTheRowAndDisposeStopsDepartures) {
  load({friendRow("a"), friendRow("b")});
  api->block.set({fail<BlockedUser>(serverError(500))});
  EXPECT_FALSE(run(controller.blockCorrespondent("a")));
  EXPECT_TRUE(controller.state().departingIds.isEmpty());
  EXPECT_TRUE(controller.state().error);

  api->block.set({give(BlockedUser{})});
  EXPECT_TRUE(run(controller.blockCorrespondent("b")));
  controller.dispose();
  clock.advance(std::chrono::seconds(1));
  EXPECT_EQ(controller.state().friends.size(), 2);
}

}  // namespace
}  // namespace lyrette
