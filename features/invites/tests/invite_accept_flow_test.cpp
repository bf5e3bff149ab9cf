#include "features/invites/controllers/invite_accept_flow.h"

#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/remote/api_error.h"
#include "core/data/sources/remote/response_exceptions.h"
#include "core/data/sources/remote/transport_exceptions.h"
#include "core/l10n/app_localizations.h"
#include "features/invites/controllers/invites_state_controller.h"
#include "features/invites/tests/fake_accept_ports.h"
#include "features/profile/tests/loopback_api_fixture.h"
#include "net_middleware/exceptions.h"

#include <stdexcept>

using namespace lyrette;
using lyrette::testing::english;
using lyrette::testing::FakeAcceptPorts;
using lyrette::testing::run;
using lyrette::testing::waitUntil;

namespace {

TEST(InviteAcceptErrorText, FirstMatchingRowWins) {
  const auto api = [](int status, ApiErrorCode code) {
    return std::make_exception_ptr(ApiError("about:blank", status, code, "d"));
  };
  struct Case {
    const char* name;
    std::exception_ptr error;
    QString text;
    bool retryable;
  };
  const auto& t = english();
  for (const Case& c : {
           Case{"gone", api(404, ApiErrorCode::notFound), t.inviteAcceptGone(), false},
           Case{"own", api(409, ApiErrorCode::inviteSelfUse), t.inviteAcceptOwn(), false},
           Case{"limit", api(409, ApiErrorCode::inviteLimitReached), t.inviteAcceptSpent(), false},
           Case{"conflict", api(409, ApiErrorCode::conflict), t.inviteAcceptSpent(), false},
           Case{"api 503", api(503, ApiErrorCode::serviceUnavailable), t.commonServerError(), true},
           Case{"http 500", std::make_exception_ptr(HttpStatusException(500, "", "GET", QUrl())),
                t.commonServerError(), true},
           Case{"identity service down",
                std::make_exception_ptr(AuthFailure("service-unavailable")), t.commonServerError(),
                true},
           Case{"identity service unreachable",
                std::make_exception_ptr(AuthFailure("network-request-failed")),
                t.inviteAcceptOffline(), true},
           Case{"api 408", api(408, ApiErrorCode::unknown), t.inviteAcceptOffline(), true},
           Case{"network", std::make_exception_ptr(netmw::TransportException("reset")),
                t.inviteAcceptOffline(), true},
           Case{"time-out",
                std::make_exception_ptr(netmw::TimeoutException("slow", std::chrono::seconds(10))),
                t.inviteAcceptOffline(), true},
           Case{"403 without a code", api(403, ApiErrorCode::unknown),
                t.inviteClipboardAcceptError(), false},
           Case{"malformed",
                std::make_exception_ptr(MalformedResponseException("GET", "/x", "bad")),
                t.inviteClipboardAcceptError(), false},
           Case{"programming error", std::make_exception_ptr(std::logic_error("bug")),
                t.inviteClipboardAcceptError(), false},
           Case{"no error", nullptr, t.inviteClipboardAcceptError(), false},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(inviteAcceptErrorText(c.error, t), c.text);
    EXPECT_EQ(inviteAcceptRetryable(c.error), c.retryable);
  }
}

// The flow over the real controller and REST client against a loopback server, with small
// fakes for the sheets, toasts, shell and mail list.
class InviteAcceptFlowTest : public lyrette::testing::LoopbackApiFixture {
 protected:
  void SetUp() override {
    ports.friends = {"cleo"};
    ports.conversations = {"u9", "u7"};
    ports.welcomeAnchor = context.get();
  }

  void previewOwner(const QString& token, const QString& username) {
    answers["GET /api/invites/v1/preview/" + token.toUtf8()] = {
        200, QStringLiteral(R"({"owner":{"name":"","username":"%1"},"letter":null})")
                 .arg(username)
                 .toUtf8()};
  }
  void acceptAnswer(const QString& ownerId, bool already) {
    answers["POST /api/invites/v1/accept"] = {
        200, QStringLiteral(R"({"owner":{"id":"%1","name":"Bo"}%2})")
                 .arg(ownerId, already ? QStringLiteral(R"(,"alreadyAccepted":true)") : QString())
                 .toUtf8()};
  }
  qsizetype acceptRequests() const { return bodiesOf("POST").size(); }

  QCoro::Task<bool> flow(const QString& token, QObject* sheet = nullptr) {
    return acceptInviteWithWelcome(context.get(), token, &controller, ports.ports(english()),
                                   sheet);
  }

  InvitesStateController controller{api};
  std::unique_ptr<QObject> context = std::make_unique<QObject>();
  FakeAcceptPorts ports;
};

TEST_F(InviteAcceptFlowTest, SomeoneNewIsWelcomedThenTheGuestLandsInTheConversation) {
  previewOwner("t1", "bo");
  acceptAnswer("u9", false);
  QObject sheet;
  ports.welcomeAnswer = true;
  EXPECT_TRUE(run(flow("t1", &sheet)));
  EXPECT_EQ(ports.events, (QStringList{"welcome bo over sheet", "notice: Bo is now in your Mail",
                                       "tab mail", "library refresh", "open u9", "sheets done"}));
  EXPECT_EQ(bodiesOf("POST").last(), R"({"token":"t1"})");
}

TEST_F(InviteAcceptFlowTest, NotNowOrDismissingAcceptsNothing) {
  previewOwner("t1", "bo");
  acceptAnswer("u9", false);
  for (const std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
    ports.events.clear();
    ports.welcomeAnswer = answer;
    EXPECT_FALSE(run(flow("t1")));
    EXPECT_EQ(ports.events, (QStringList{"welcome bo over context"}));
  }
  EXPECT_EQ(acceptRequests(), 0);
}

TEST_F(InviteAcceptFlowTest, OwnLinksAndKnownFriendsSkipTheWelcome) {
  // The guest's own link: the server's refusal explains it.
  previewOwner("mine", "ann");
  answers["POST /api/invites/v1/accept"] = {409, problem(409, "INVITE_SELF_USE")};
  EXPECT_FALSE(run(flow("mine")));
  EXPECT_EQ(ports.events, (QStringList{"error: This is your own invite. Send it to a friend."}));

  // A friend already in the mail list: no welcome, and the conversation still opens.
  ports.events.clear();
  previewOwner("cleos", "cleo");
  acceptAnswer("u7", true);
  EXPECT_TRUE(run(flow("cleos")));
  EXPECT_EQ(ports.events, (QStringList{"notice: Bo is already in your Mail", "tab mail",
                                       "library refresh", "open u7"}));
}

TEST_F(InviteAcceptFlowTest, UnknownLinksAndRefusalsEndInAnErrorToast) {
  recorder.errors.clear();
  EXPECT_FALSE(run(flow("unknown")));  // no preview, no welcome; the acceptance says it is gone
  EXPECT_EQ(ports.events,
            (QStringList{"error: This invite no longer works. Ask your friend for a new one."}));
  EXPECT_TRUE(recorder.errors.isEmpty());

  ports.events.clear();
  previewOwner("t1", "bo");
  ports.welcomeAnswer = true;
  answers["POST /api/invites/v1/accept"] = {403, problem(403, "FORBIDDEN_THING")};
  EXPECT_FALSE(run(flow("t1")));
  EXPECT_EQ(ports.events,
            (QStringList{"welcome bo over context", "error: Couldn't accept the invite"}));
}

TEST_F(InviteAcceptFlowTest, TransientFailuresOfferARetryThatStartsOver) {
  answers["GET /api/invites/v1/preview/t1"] = {503, problem(503, "SERVICE_UNAVAILABLE")};
  EXPECT_FALSE(drive(flow("t1")));
  EXPECT_EQ(ports.events,
            (QStringList{"action: Something went wrong on our side. Try again later. [Retry]"}));
  EXPECT_EQ(acceptRequests(), 0);

  // Pressing "Retry" runs the whole flow again from the preview.
  ports.events.clear();
  previewOwner("t1", "cleo");
  held << "POST /api/invites/v1/accept";
  ports.pressAction();
  // The network goes down: every attempt of the connection is cut.
  ASSERT_TRUE(waitUntil([&] {
    for (const auto& exchange : server.pending()) exchange->drop();
    return !ports.events.isEmpty();
  }));
  EXPECT_EQ(ports.events, (QStringList{"action: No connection. The invite will wait. [Retry]"}));
}

TEST_F(InviteAcceptFlowTest, AContextThatGoesAwayMidAcceptEndsTheFlowSilently) {
  previewOwner("t1", "cleo");
  held << "POST /api/invites/v1/accept";
  bool finished = false;
  bool result = true;
  // A named closure: the coroutine reads its captures through it.
  auto body = [&]() -> QCoro::Task<> {
    auto accepting = flow("t1");
    result = co_await std::move(accepting);
    finished = true;
  };
  auto running = body();
  auto exchange = heldExchange("POST /api/invites/v1/accept");
  ASSERT_TRUE(exchange);
  context.reset();
  exchange->respond(200, R"({"owner":{"id":"u7","name":"Cleo"}})", json());
  ASSERT_TRUE(waitUntil([&] { return finished; }));
  EXPECT_FALSE(result);
  EXPECT_TRUE(ports.events.isEmpty());
}

TEST(HandOffInviteLink, CopiesWithTheLinkCopiedNotice) {
  FakeAcceptPorts ports;
  handOffInviteLink(ports, ShareOrigin{}, "https://lyrette.app/i/abc", english());
  EXPECT_EQ(ports.events, (QStringList{"copy https://lyrette.app/i/abc: Link copied"}));
}

}  // namespace
