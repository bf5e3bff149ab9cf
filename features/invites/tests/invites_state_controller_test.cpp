#include "features/invites/controllers/invites_state_controller.h"
#include "core/data/sources/remote/api_error.h"
#include "core/l10n/app_localizations.h"
#include "features/profile/tests/loopback_api_fixture.h"

#include <nlohmann/json.hpp>

using namespace lyrette;
using lyrette::testing::run;
using lyrette::testing::waitUntil;

namespace {

PendingInvite inviteOf(const QString& id) {
  return PendingInvite{
      .id = id,
      .link = "https://lyrette.app/i/" + id,
      .createdAt = QDateTime::fromString("2026-03-01T10:00:00Z", Qt::ISODate).toLocalTime()};
}

QByteArray pageOf(const QList<PendingInvite>& invites) {
  Json items = Json::array();
  for (const auto& invite : invites) items.push_back(invite.toJson());
  return QByteArray::fromStdString(Json{{"items", items}}.dump());
}

TEST(InviteRecords, TitleIsTheLabelOrInvite) {
  const auto& english = AppLocalizations::lookup(QLocale(QLocale::English));
  PendingInvite invite = inviteOf("a");
  EXPECT_EQ(titleIn(invite, english), "Invite");
  invite.label = QString();
  EXPECT_EQ(titleIn(invite, english), "Invite");
  invite.label = QString("For Sam");
  EXPECT_EQ(titleIn(invite, english), "For Sam");
}

class InvitesStateControllerTest : public lyrette::testing::LoopbackApiFixture {
 protected:
  void serveList(const QList<PendingInvite>& invites) {
    answers["GET /api/invites/v1"] = {200, pageOf(invites)};
  }
  QStringList ids() const {
    QStringList list;
    for (const auto& invite : controller.state().invites) list << invite.id;
    return list;
  }

  InvitesStateController controller{api};
};

TEST_F(InvitesStateControllerTest,
       ACachedListSurvivesAFailedReadAndRefreshSkipsTheCacheOnlyAfterSuccess) {
  serveList({inviteOf("a"), inviteOf("b")});
  {
    InvitesStateController earlier(api);
    run(earlier.load());  // fills the cache
  }
  answers["GET /api/invites/v1"] = {403, problem(403, "FORBIDDEN")};
  run(controller.load());
  EXPECT_EQ(controller.state().stateType, StateType::success);
  EXPECT_EQ(ids(), (QStringList{"a", "b"}));

  // Without any list shown a failed load is a failure; a refresh then still reads the cache.
  InvitesStateController cold(std::make_shared<OrvantaAPI>(
      std::make_shared<HttpFactory>(lyrette::testing::loopbackApiSettings(
                                        std::make_shared<netmw::InMemorySwrCache>(), storage),
                                    clock),
      server.url("/api").toString()));
  run(cold.load());
  EXPECT_EQ(cold.state().stateType, StateType::failure);

  serveList({inviteOf("c")});
  run(controller.refresh());  // after success: straight to the network
  EXPECT_EQ(ids(), (QStringList{"c"}));
  answers["GET /api/invites/v1"] = {403, problem(403, "FORBIDDEN")};
  EXPECT_THROW(run(controller.refresh()), ApiError);
  EXPECT_EQ(ids(), (QStringList{"c"}));
  EXPECT_EQ(controller.state().stateType, StateType::success);
}

TEST_F(InvitesStateControllerTest, CreateShowsProgressAtOnceAndAppends) {
  serveList({inviteOf("a")});
  run(controller.load());
  answers["POST /api/invites/v1"] = {201,
                                     QByteArray::fromStdString(inviteOf("new").toJson().dump())};
  auto created = controller.create(QString("Sam"), std::nullopt);
  EXPECT_TRUE(controller.state().isCreating);
  const auto invite = run(std::move(created));
  ASSERT_TRUE(invite);
  EXPECT_EQ(invite->id, "new");
  EXPECT_FALSE(controller.state().isCreating);
  EXPECT_EQ(ids(), (QStringList{"a", "new"}));
  EXPECT_EQ(bodiesOf("POST").last(), R"({"label":"Sam","usageLimit":null})");

  answers["POST /api/invites/v1"] = {422, problem(422, "VALIDATION_ERROR")};
  EXPECT_EQ(run(controller.create(std::nullopt, 5)), std::nullopt);
  EXPECT_FALSE(controller.state().isCreating);
  EXPECT_EQ(ids(), (QStringList{"a", "new"}));
}

TEST_F(InvitesStateControllerTest, RevokesBackToBackKeepTheLatestIdAndGoneCountsAsSuccess) {
  serveList({inviteOf("a"), inviteOf("b"), inviteOf("c")});
  run(controller.load());
  held << "DELETE /api/invites/v1/a";
  answers["DELETE /api/invites/v1/b"] = {404, problem(404, "NOT_FOUND")};

  auto first = controller.revoke("a");
  auto second = controller.revoke("b");
  EXPECT_EQ(controller.state().revokingId, QString("b"));
  heldExchange("DELETE /api/invites/v1/a")->respond(204);
  EXPECT_TRUE(run(std::move(first)));
  EXPECT_EQ(controller.state().revokingId, QString("b"));  // still the second's
  EXPECT_EQ(ids(), (QStringList{"b", "c"}));
  EXPECT_TRUE(run(std::move(second)));  // the server no longer had it
  EXPECT_EQ(controller.state().revokingId, std::nullopt);
  EXPECT_EQ(ids(), (QStringList{"c"}));

  answers["DELETE /api/invites/v1/c"] = {403, problem(403, "FORBIDDEN")};
  EXPECT_FALSE(run(controller.revoke("c")));
  EXPECT_EQ(controller.state().revokingId, std::nullopt);
  EXPECT_EQ(ids(), (QStringList{"c"}));
}

TEST_F(InvitesStateControllerTest, PreviewAndAcceptReturnTheirFailures) {
  // An unknown link: neither an error nor a preview.
  const auto unknown = run(controller.preview("unknown-token"));
  EXPECT_FALSE(unknown.error);
  EXPECT_FALSE(unknown.preview);

  answers["GET /api/invites/v1/preview/t1"] = {
      200, R"({"owner":{"name":"Bo","username":"bo"},"letter":{"vibe":"calm"}})"};
  const auto known = run(controller.preview("t1"));
  ASSERT_TRUE(known.preview);
  EXPECT_EQ(known.preview->ownerDisplayName(), "Bo");
  EXPECT_TRUE(known.preview->hasLetter);

  // A link the server no longer knows is not reported; other refusals are.
  recorder.errors.clear();
  const auto gone = run(controller.accept("gone-token"));
  EXPECT_FALSE(gone.accepted);
  EXPECT_TRUE(gone.error);
  EXPECT_TRUE(recorder.errors.isEmpty());
  answers["POST /api/invites/v1/accept"] = {409, problem(409, "INVITE_LIMIT_REACHED")};
  EXPECT_TRUE(run(controller.accept("spent")).error);
  EXPECT_EQ(recorder.errors.size(), 1);

  answers["POST /api/invites/v1/accept"] = {200, R"({"owner":{"id":"u9","name":"Bo"}})"};
  const auto accepted = run(controller.accept("t1"));
  ASSERT_TRUE(accepted.accepted);
  EXPECT_EQ(accepted.accepted->owner.id, "u9");
  EXPECT_EQ(controller.state(), InvitesState{});  // someone else's invite: our state stays
}

}  // namespace
