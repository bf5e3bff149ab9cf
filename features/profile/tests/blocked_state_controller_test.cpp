#include "features/profile/controllers/blocked_state_controller.h"
#include "features/profile/tests/loopback_api_fixture.h"

using namespace lyrette;
using lyrette::testing::run;

namespace {

const QByteArray kBlocks = "GET /api/mail/v1/blocks";

const QByteArray kTwo = R"({"items":[
  {"id":"u1","username":"ann","name":"Ann","blockedAt":"2026-03-01T10:00:00Z"},
  {"id":"u/2","username":"bo","name":"","blockedAt":"2026-03-02T10:00:00Z"}
]})";

class BlockedStateControllerTest : public lyrette::testing::LoopbackApiFixture {
 protected:
  QStringList ids() const {
    QStringList list;
    for (const BlockedUser& person : controller.state().blocked.value_or(QList<BlockedUser>{}))
      list << person.id;
    return list;
  }
  BlockedStateController controller{api};
};

TEST_F(BlockedStateControllerTest, RowsNameEachPersonAndAnEmptyListIsNotAnError) {
  answers[kBlocks] = {200, kTwo};
  drive(controller.load());
  ASSERT_EQ(controller.state().view(), "list") << recorder.errors.join("; ").toStdString();
  const QVariantList rows = controller.state().rows();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toMap()["title"], "Ann");
  EXPECT_EQ(rows[0].toMap()["subtitle"], "@ann");
  // No name: the user name as title, and no subtitle.
  EXPECT_EQ(rows[1].toMap()["title"], "bo");
  EXPECT_EQ(rows[1].toMap()["subtitle"], "");

  BlockedStateController fresh{api};
  answers[kBlocks] = {200, R"({"items":[]})"};
  drive(fresh.load());
  EXPECT_EQ(fresh.state().view(), "empty");
}

TEST_F(BlockedStateControllerTest, AFailedFirstLoadShowsTheErrorAndALaterOneKeepsTheList) {
  answers[kBlocks] = {500, problem(500, "INTERNAL")};
  drive(controller.load());
  EXPECT_EQ(controller.state().view(), "failed");
  answers[kBlocks] = {200, kTwo};
  drive(controller.load());
  EXPECT_EQ(controller.state().view(), "list");
}

TEST_F(BlockedStateControllerTest, UnblockOutcomes) {
  answers[kBlocks] = {200, kTwo};
  drive(controller.load());

  // The identifier goes out encoded as one path segment; the row goes once confirmed.
  const QByteArray unblockSecond = "DELETE /api/mail/v1/blocks/u%2F2";
  held.insert(unblockSecond);
  bool done = false;
  auto first = lyrette::testing::markingEnd(controller.unblock("u/2"), done);
  EXPECT_TRUE(controller.state().unblocking.contains("u/2"));  // disabled at once
  // A second press while the first is under way sends nothing.
  run(controller.unblock("u/2"));
  auto exchange = heldExchange(unblockSecond);
  EXPECT_EQ(ids(), (QStringList{"u1", "u/2"}));  // no optimistic removal
  exchange->respond(204, {}, {});
  lyrette::testing::waitUntil([&] { return done; });
  run(std::move(first));
  EXPECT_EQ(ids(), QStringList{"u1"});
  EXPECT_FALSE(controller.state().unblocking.contains("u/2"));
  EXPECT_EQ(requestsTo(unblockSecond), 1);

  // Someone no longer in the list: nothing is sent, nothing fails.
  drive(controller.unblock("gone"));
  EXPECT_EQ(requestsTo("DELETE /api/mail/v1/blocks/gone"), 0);
  EXPECT_FALSE(controller.state().error);

  // A failure keeps the row, enables it again and reaches the caller.
  answers["DELETE /api/mail/v1/blocks/u1"] = {500, problem(500, "INTERNAL")};
  EXPECT_ANY_THROW(drive(controller.unblock("u1")));
  EXPECT_EQ(ids(), QStringList{"u1"});
  EXPECT_TRUE(controller.state().unblocking.isEmpty());
  EXPECT_FALSE(controller.state().error);
}

}  // namespace
