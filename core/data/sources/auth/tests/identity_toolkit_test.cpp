#include "core/data/sources/auth/identity_toolkit.h"
#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/auth/tests/browser_player.h"
#include "net_middleware/network_client.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/testing.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace lyrette;
using namespace lyrette::testing;
using namespace std::chrono_literals;

namespace {

const QString apiKey = QStringLiteral("AIzaDummyKeyForTests-0123456789abcdefgh");

// The client against a fake identity service on 127.0.0.1 (both services on one server).
class IdentityToolkitTest : public ::testing::Test {
 protected:
  IdentityToolkitTest() {
    manager.setProxy(QNetworkProxy::NoProxy);
    const QUrl base = server.url(QStringLiteral("/"));
    client =
        std::make_unique<IdentityToolkit>(apiKey, std::make_shared<netmw::NetworkClient>(manager),
                                          IdentityEndpoints::loopbackForTests(base, base), clock);
  }

  void answer(int status, const QByteArray& body) {
    server.answerAll(status, body, {{"Content-Type", "application/json"}});
  }

  nlohmann::ordered_json sentJson(int index = 0) const {
    return nlohmann::ordered_json::parse(server.requests().at(index).body.toStdString());
  }

  LoopbackHttpServer server;
  QNetworkAccessManager manager;
  ManualClock clock;
  std::unique_ptr<IdentityToolkit> client;
};

const QByteArray signedIn =
    R"({"idToken":"id-1","refreshToken":"refresh-1","expiresIn":"3600","localId":"uid-1","email":"ada@example.org"})";

TEST_F(IdentityToolkitTest, APasswordSignInPostsItsFieldsInOrderWithTheKeyAsTheOnlyQuery) {
  answer(200, signedIn);
  const auto result = run(client->signInWithPassword("ada@example.org", "p@ss word"));
  EXPECT_EQ(result.providerId, "password");
  EXPECT_EQ(result.email, "ada@example.org");
  EXPECT_EQ(result.tokens.idToken, "id-1");
  EXPECT_EQ(result.tokens.refreshToken, "refresh-1");
  EXPECT_EQ(result.tokens.uid, "uid-1");
  EXPECT_EQ(result.tokens.expiresIn, 3600s);
  const auto& request = server.requests().at(0);
  EXPECT_EQ(request.method, "POST");
  const QUrl target(QString::fromLatin1(request.target));
  EXPECT_EQ(target.path(), "/v1/accounts:signInWithPassword");
  EXPECT_EQ(QUrlQuery(target).queryItems(QUrl::FullyDecoded),
            (QList<QPair<QString, QString>>{{"key", apiKey}}));
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  EXPECT_EQ(request.body,
            R"({"email":"ada@example.org","password":"p@ss word","returnSecureToken":true})");
}

TEST_F(IdentityToolkitTest, EveryOperationHasItsPathBodyAndHeaders) {
  answer(
      200,
      R"({"users":[{"email":"a@b.c","providerUserInfo":[{"providerId":"google.com"},{"providerId":"password"}]}]})");
  const auto account = run(client->lookup("id-1"));
  EXPECT_EQ(account.email, "a@b.c");
  EXPECT_EQ(account.providerIds, QStringList({"google.com", "password"}));

  answer(200, "{}");
  run(client->sendPasswordReset("a@b.c", "pt-BR"));
  run(client->revokeAppleToken("apple-access", "id-1"));
  answer(
      200,
      R"({"id_token":"id-2","refresh_token":"refresh/2+","expires_in":"abc","user_id":"uid-1"})");
  const auto tokens = run(client->refresh("refresh/1+ &="));
  EXPECT_EQ(tokens.expiresIn, 3600s);  // not an integer
  EXPECT_EQ(tokens.refreshToken, "refresh/2+");

  const auto& requests = server.requests();
  ASSERT_EQ(requests.size(), 4);
  EXPECT_EQ(QUrl(QString::fromLatin1(requests[0].target)).path(), "/v1/accounts:lookup");
  EXPECT_EQ(requests[0].body, R"({"idToken":"id-1"})");
  EXPECT_EQ(QUrl(QString::fromLatin1(requests[1].target)).path(), "/v1/accounts:sendOobCode");
  EXPECT_EQ(requests[1].body, R"({"requestType":"PASSWORD_RESET","email":"a@b.c"})");
  EXPECT_EQ(requests[1].header("X-Firebase-Locale"), "pt-BR");
  EXPECT_EQ(QUrl(QString::fromLatin1(requests[2].target)).path(), "/v2/accounts:revokeToken");
  EXPECT_EQ(
      requests[2].body,
      R"({"providerId":"apple.com","tokenType":"ACCESS_TOKEN","token":"apple-access","idToken":"id-1"})");
  EXPECT_EQ(QUrl(QString::fromLatin1(requests[3].target)).path(), "/v1/token");
  EXPECT_EQ(requests[3].header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[3].body, "grant_type=refresh_token&refresh_token=refresh%2F1%2B%20%26%3D");
}

TEST_F(IdentityToolkitTest, AProviderSignInSendsItsCredentialAsAPostBodyOrAPendingToken) {
  answer(200, signedIn);
  const ProviderCredential google{.providerId = "google.com", .idToken = "g-id", .nonce = "n 1"};
  const auto result = run(client->signInWithIdp(google, QStringLiteral("link-to")));
  EXPECT_EQ(result.providerId, "google.com");
  EXPECT_EQ(
      server.requests().at(0).body,
      R"({"requestUri":"http://localhost","returnSecureToken":true,"returnIdpCredential":true,)"
      R"("idToken":"link-to","postBody":"id_token=g-id&providerId=google.com&nonce=n%201"})");

  const ProviderCredential pending{
      .providerId = "apple.com", .idToken = "x", .pendingToken = "p-1"};
  run(client->signInWithIdp(pending));
  EXPECT_EQ(sentJson(1)["pendingToken"], "p-1");
  EXPECT_FALSE(sentJson(1).contains("postBody"));
  EXPECT_FALSE(sentJson(1).contains("idToken"));
}

TEST_F(IdentityToolkitTest, AnAccountWithAnotherCredentialIsACollision) {
  answer(
      200,
      R"({"errorMessage":"FEDERATED_USER_ID_ALREADY_LINKED","needConfirmation":true,"email":"ada@example.org"})");
  const ProviderCredential google{.providerId = "google.com", .idToken = "g-id"};
  try {
    run(client->signInWithIdp(google));
    FAIL() << "no collision";
  } catch (const IdpCollision& collision) {
    EXPECT_EQ(collision.email(), "ada@example.org");
    EXPECT_EQ(collision.credential(), google);
  }
  answer(200, R"({"errorMessage":"FEDERATED_USER_ID_ALREADY_LINKED"})");
  EXPECT_EQ(failureOf(client->signInWithIdp(google)).code(), "credential-already-in-use");
}

struct MappingCase {
  const char* name;
  int status;
  QByteArray body;
  QString code;
  std::optional<QString> message;
};

TEST_F(IdentityToolkitTest, FailuresBecomeAuthFailuresWithTheServiceCodeMapped) {
  const MappingCase cases[] = {
      {"weak password", 400,
       R"({"error":{"message":"WEAK_PASSWORD : Password should be at least 6 characters"}})",
       "weak-password", "Password should be at least 6 characters"},
      {"invalid login", 400, R"({"error":{"message":"INVALID_LOGIN_CREDENTIALS"}})",
       "invalid-credential", std::nullopt},
      {"table", 400, R"({"error":{"message":"EMAIL_NOT_FOUND"}})", "user-not-found", std::nullopt},
      {"not in table", 400, R"({"error":{"message":"USER_DISABLED"}})", "user-disabled",
       std::nullopt},
      {"spaces", 400, R"({"error":{"message":"INVALID_REFRESH   TOKEN : a : b"}})",
       "invalid-refresh-token", "a : b"},
      {"no message", 400, R"({"error":{}})", "internal-error", "HTTP 400"},
      {"unavailable", 503, "<html>busy</html>", "service-unavailable", "HTTP 503"},
      {"server fault", 500, R"({"error":{"message":"EMAIL_NOT_FOUND"}})", "service-unavailable",
       "HTTP 500"},
      {"4xx not json", 404, "<html>nope</html>", "internal-error", "HTTP 404: not a JSON body"},
      {"not an object", 400, "[1]", "internal-error", "HTTP 400: unexpected body"},
      {"too deep", 400, "{\"error\":" + lyrette::testing::deeplyNestedJson(100'000) + ",\"x\":1}",
       "internal-error", "HTTP 400: not a JSON body"},
      {"200 error", 200, R"({"errorMessage":"TOO_MANY_ATTEMPTS_TRY_LATER"})", "too-many-requests",
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    answer(c.status, c.body);
    const AuthFailure failure = failureOf(client->signInWithPassword("a@b.c", "secret-password"));
    EXPECT_EQ(failure.code(), c.code);
    EXPECT_EQ(failure.message(), c.message);
    for (const QString& line : log.lines()) {
      EXPECT_FALSE(line.contains(apiKey) || line.contains("secret-password")) << line.toStdString();
    }
  }
}

TEST_F(IdentityToolkitTest, AnEmptySuccessIsAnEmptyObjectSoASignInMissesItsToken) {
  answer(200, "");
  EXPECT_THROW(run(client->signInWithPassword("a@b.c", "pw")), std::invalid_argument);
  answer(200, R"({"users":[]})");
  EXPECT_EQ(failureOf(client->lookup("id")).code(), "user-not-found");
}

TEST_F(IdentityToolkitTest, NoAnswerWithinTwentySecondsIsANetworkFailure) {
  server.setHandler([](std::shared_ptr<LoopbackHttpServer::Exchange>) {});  // never answers
  auto signingIn = client->signInWithPassword("a@b.c", "pw");
  ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));
  clock.advance(19999ms);
  QCoreApplication::processEvents();
  clock.advance(1ms);
  const AuthFailure failure = failureOf(std::move(signingIn));
  EXPECT_EQ(failure.code(), "network-request-failed");
  EXPECT_EQ(failure.message(), "Identity Toolkit did not answer in time");
}

TEST_F(IdentityToolkitTest, TransportFailuresNameTheHostButNeverTheKey) {
  const QUrl closed("http://127.0.0.1:1/");
  IdentityToolkit offline(apiKey, std::make_shared<netmw::NetworkClient>(manager),
                          IdentityEndpoints::loopbackForTests(closed, closed), clock);
  const AuthFailure failure = failureOf(offline.refresh("refresh-1"));
  EXPECT_EQ(failure.code(), "network-request-failed");
  EXPECT_TRUE(failure.message()->contains("127.0.0.1"));
  EXPECT_FALSE(QString::fromUtf8(failure.what()).contains(apiKey));
  EXPECT_FALSE(QString::fromUtf8(failure.what()).contains("refresh-1"));
}

TEST(IdentityEndpointsTest, ProductionIsHttpsAndPlainHttpOnlyReachesLoopback) {
  const auto configured = IdentityEndpoints::configured();
  EXPECT_EQ(configured.identity().scheme(), "https");
  EXPECT_EQ(configured.token().scheme(), "https");
  EXPECT_THROW(IdentityEndpoints::loopbackForTests(QUrl("http://example.org/"), QUrl("https://x/")),
               std::invalid_argument);
  EXPECT_NO_THROW(IdentityEndpoints::loopbackForTests(QUrl("http://127.0.0.1:8/"),
                                                      QUrl("http://localhost:9/")));
}

TEST(ProviderCredentialTest, ACallbackQueryMakesACredentialOnlyWithAProviderAndAToken) {
  using Items = QList<QPair<QString, QString>>;
  EXPECT_EQ(ProviderCredential::fromQuery(Items{{"id_token", "x"}}), std::nullopt);
  EXPECT_EQ(ProviderCredential::fromQuery(Items{{"provider", ""}, {"id_token", "x"}}),
            std::nullopt);
  EXPECT_EQ(ProviderCredential::fromQuery(
                Items{{"provider", "google.com"}, {"id_token", ""}, {"nonce", "n"}}),
            std::nullopt);
  EXPECT_EQ(
      ProviderCredential::fromQuery(Items{
          {"provider", "apple.com"}, {"access_token", "a"}, {"nonce", ""}, {"pending_token", "p"}}),
      (ProviderCredential{.providerId = "apple.com", .accessToken = "a", .pendingToken = "p"}));
}

}  // namespace
