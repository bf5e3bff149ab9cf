#include "core/app/dependencies.h"
#include "core/app/links/link_intake.h"
#include "core/app/locale/locale_controller.h"
#include "core/data/models/invite_link.h"
#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/di/tests/mock_api_fixture.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "features/invites/controllers/invite_link_handler.h"
#include "features/invites/controllers/invites_scope.h"
#include "features/invites/controllers/invites_state_controller.h"
#include "features/invites/tests/fake_accept_ports.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/profile/controllers/profile_state_controller.h"

using namespace lyrette;
using lyrette::testing::english;
using lyrette::testing::FakeAcceptPorts;
using lyrette::testing::run;

namespace {

// The token of a pasted invite link ("…/i/<token>").
QString tokenOfPasted(const QString& text) {
  const QString path = QUrl(text.trimmed()).path();
  return path.section(QLatin1Char('/'), -1);
}

// The mail list as the server has it, read through the REST client.
class MailOverApi final : public InviteMail {
 public:
  explicit MailOverApi(OrvantaAPI& api) : _api(api) {}

  // The mail list as last read by the app.
  void setFriends(QList<Correspondent> friends) { _friends = std::move(friends); }

  bool hasFriendNamed(const QString& username) const override {
    return std::any_of(_friends.cbegin(), _friends.cend(),
                       [&](const Correspondent& c) { return c.username == username; });
  }
  QCoro::Task<std::optional<Correspondent>> findCorrespondent(QString id) override {
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& friendRow : _friends) {
        if (friendRow.id == id) co_return friendRow;
      }
      if (pass == 0) {
        auto stream = _api.watchCorrespondents(true);
        auto collecting = lyrette::testing::collect(std::move(stream));
        auto values = co_await std::move(collecting);
        if (!values.isEmpty()) _friends = values.last().friends;
      }
    }
    co_return std::nullopt;
  }
  void openConversation(const Correspondent& correspondent) override { opened << correspondent.id; }

  QStringList opened;

 private:
  OrvantaAPI& _api;
  QList<Correspondent> _friends;
};

// The real chain and mock backend over the "lived" world with a signed-in mock session.
class InvitesEndToEndTest : public lyrette::testing::MockApiFixture {
 protected:
  void SetUp() override {
    MockApiFixture::SetUp();
    assembleSignedIn(MockScenario::lived);
    mail = std::make_unique<MailOverApi>(*api);
    readMail();
    ports.welcomeAnswer = true;
    ports.ownUsername = world().me().username;
  }

  void readMail() { mail->setFriends(latest(api->watchCorrespondents(true)).friends); }

  // Moves events and the manual clock on until the condition holds.
  void driveUntil(const std::function<bool()>& done) {
    for (int step = 0; step < 20000 && !done(); ++step) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (!done()) clock.advance(std::chrono::milliseconds(10));
    }
  }

  InviteAcceptPorts acceptPorts() {
    InviteAcceptPorts accept = ports.ports(english());
    accept.mail = mail.get();
    return accept;
  }

  FakeAcceptPorts ports;
  std::unique_ptr<MailOverApi> mail;
};

TEST_F(InvitesEndToEndTest, CreateAndRevokeAnInvite) {
  InvitesStateController controller(api);
  drive(controller.load());
  EXPECT_EQ(controller.state().stateType, StateType::success);
  const auto invite = drive(controller.create(QString("Sam"), 2));
  ASSERT_TRUE(invite);
  EXPECT_EQ(invite->usageLimit, 2);
  EXPECT_EQ(world().pendingInvites().size(), 1);
  EXPECT_EQ(controller.state().invites, QList<PendingInvite>{*invite});

  EXPECT_TRUE(drive(controller.revoke(invite->id)));
  EXPECT_TRUE(world().pendingInvites().isEmpty());
  EXPECT_TRUE(controller.state().invites.isEmpty());
  drive(controller.refresh());
  EXPECT_TRUE(controller.state().invites.isEmpty());
}

TEST_F(InvitesEndToEndTest, APastedLinkMakesANewFriendWhoAppearsInMail) {
  InvitesStateController controller(api);
  QObject context;
  ports.welcomeAnchor = &context;
  const MockJoiner joiner = world().inviteJoinerPool().first();
  const QString pasted = "  " + InviteLink::fromToken("a-friends-token")->uri().toString() + " ";
  EXPECT_TRUE(
      drive(acceptInviteWithWelcome(&context, tokenOfPasted(pasted), &controller, acceptPorts())));
  EXPECT_EQ(ports.events, (QStringList{"welcome " + joiner.username + " over context",
                                       "notice: " + joiner.name + " is now in your Mail",
                                       "tab mail", "library refresh"}));
  EXPECT_EQ(mail->opened, QStringList{joiner.id});
  const auto friends = latest(api->watchCorrespondents(true)).friends;
  EXPECT_TRUE(std::any_of(friends.cbegin(), friends.cend(),
                          [&](const Correspondent& c) { return c.id == joiner.id; }));

  // The same link again: the owner is a friend now, so no welcome, and the server says so.
  ports.events.clear();
  readMail();
  EXPECT_TRUE(
      drive(acceptInviteWithWelcome(&context, tokenOfPasted(pasted), &controller, acceptPorts())));
  EXPECT_EQ(ports.events.first(), "notice: " + joiner.name + " is already in your Mail");
}

TEST_F(InvitesEndToEndTest, OwnLinksGetNoWelcomeAndVanishedOnesExplainThemselves) {
  InvitesStateController controller(api);
  QObject context;
  const auto invite = drive(controller.create(std::nullopt, 1));
  ASSERT_TRUE(invite);
  // The mock world lets the user's own token stand in for a friend joining through it.
  EXPECT_TRUE(drive(
      acceptInviteWithWelcome(&context, tokenOfPasted(invite->link), &controller, acceptPorts())));
  EXPECT_FALSE(ports.events.first().startsWith("welcome"));
  EXPECT_TRUE(world().pendingInvites().isEmpty());  // its one use is spent

  ports.events.clear();
  EXPECT_FALSE(drive(acceptInviteWithWelcome(&context, "gone", &controller, acceptPorts())));
  EXPECT_EQ(ports.events,
            (QStringList{"error: This invite no longer works. Ask your friend for a new one."}));
}

TEST_F(InvitesEndToEndTest, ALinkDeliveredBeforeSignInIsAcceptedRightAfter) {
  auto dependencies = std::make_shared<Dependencies>(ProcessRole::app);
  dependencies->api.set(api);
  dependencies->links.set(std::make_shared<LinkIntake>());
  dependencies->localeController.set(std::make_shared<LocaleController>(preferences));
  DependencyInherited root(dependencies);
  ProfileStateController profiles(api);
  auto* profileScope = new ProfileScope(&root);
  profileScope->setController(&profiles);
  auto* scope = new InvitesScope();
  scope->setParent(profileScope);  // an item's parent item does not own it
  scope->setParentItem(profileScope);
  ASSERT_TRUE(scope->controller());
  InviteAcceptPorts accept = acceptPorts();
  accept.localizations = nullptr;  // the scope's own: the app language
  scope->setAcceptPorts(accept);
  ports.welcomeAnchor = scope;
  auto* handler = new InviteLinkHandler();
  handler->setParent(scope);
  handler->setParentItem(scope);

  const MockJoiner joiner = world().inviteJoinerPool().first();
  dependencies->links.get()->offer(QUrl("lyrette://i/early-token"));
  QCoreApplication::processEvents();
  EXPECT_EQ(dependencies->links.get()->inviteSlot().value(),
            InviteLink::fromToken("early-token"));  // nobody signed in yet

  profiles.setProfile(world().me());
  driveUntil([&] { return !mail->opened.isEmpty(); });
  EXPECT_EQ(mail->opened, QStringList{joiner.id});
  EXPECT_FALSE(dependencies->links.get()->inviteSlot().value());  // taken once
  EXPECT_TRUE(world().isFriend(joiner.id));
}

}  // namespace
