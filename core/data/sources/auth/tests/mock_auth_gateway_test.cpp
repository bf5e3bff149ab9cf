#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/auth/auth_failure.h"
#include "core/data/sources/local/preference_store.h"
#include "tests/support/testing.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>

using namespace lyrette;
using lyrette::testing::LogCapture;
using lyrette::testing::run;
using lyrette::testing::waitUntil;

namespace {

class MockAuthGatewayTest : public ::testing::Test {
 protected:
  std::shared_ptr<PreferenceStore> openStore() {
    return run(PreferenceStore::open(dir.filePath("preferences.json")));
  }

  QTemporaryDir dir;
};

struct FlagCase {
  const char* name;
  std::function<QCoro::Task<bool>(PreferenceStore&)> stored;
  bool signedIn;
};

TEST_F(MockAuthGatewayTest, TheSessionFlagIsReadFromThePreferenceAndOnlyATrueBooleanCounts) {
  const QString key = QString::fromLatin1(MockAuthGateway::sessionKey);
  EXPECT_EQ(key, QStringLiteral("mock.session"));
  const std::vector<FlagCase> cases = {
      {"absent", {}, false},
      {"true", [key](PreferenceStore& s) { return s.setBool(key, true); }, true},
      {"false", [key](PreferenceStore& s) { return s.setBool(key, false); }, false},
      {"text", [key](PreferenceStore& s) { return s.setString(key, QStringLiteral("true")); },
       false},
      {"number", [key](PreferenceStore& s) { return s.setInt(key, 1); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = openStore();
    ASSERT_TRUE(run(store->clear()));
    if (c.stored) {
      ASSERT_TRUE(run(c.stored(*store)));
    }
    // A second store over the same file: the flag survives a restart of the process.
    auto reopened = openStore();
    const MockAuthGateway gateway(reopened);
    EXPECT_EQ(gateway.hasSession(), c.signedIn);
  }
}

TEST_F(MockAuthGatewayTest, AnswersTheSameMockTokenWithOrWithoutARefreshWhileSignedIn) {
  auto store = openStore();
  ASSERT_TRUE(run(store->setBool("mock.session", true)));
  MockAuthGateway gateway(store);
  EXPECT_EQ(run(gateway.idToken()), MockAuthGateway::mockIdToken);
  EXPECT_EQ(run(gateway.idToken(true)), MockAuthGateway::mockIdToken);
  EXPECT_EQ(run(gateway.idToken(false)), MockAuthGateway::mockIdToken);
}

TEST_F(MockAuthGatewayTest, AnswersNoTokenWithoutASession) {
  MockAuthGateway gateway(openStore());
  EXPECT_EQ(run(gateway.idToken()), std::nullopt);
  EXPECT_EQ(run(gateway.idToken(true)), std::nullopt);
}

TEST_F(MockAuthGatewayTest, TheMockTokenHasTheShapeOfAnUnsignedWebToken) {
  const QString& token = MockAuthGateway::mockIdToken;
  EXPECT_EQ(token.size(), 112);
  const QStringList parts = token.split('.');
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(parts[0].size(), 35);
  EXPECT_EQ(parts[1].size(), 71);
  EXPECT_EQ(parts[2].size(), 4);
  // Header and claims are base64url JSON objects, as a reader of such tokens expects.
  for (const QString& part : parts.mid(0, 2)) {
    const auto result = QByteArray::fromBase64Encoding(
        part.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(result) << part.toStdString();
    const std::string decoded = result.decoded.toStdString();
    const auto json = nlohmann::json::parse(decoded, nullptr, false);
    EXPECT_TRUE(json.is_object()) << decoded;
  }
}

}  // namespace

namespace {

// Runs a task to its end, moving the manual clock only while nothing else can move it.
template <typename T>
T driveOn(ManualClock& clock, QCoro::Task<T> task, std::chrono::milliseconds* waited = nullptr) {
  bool done = false;
  std::optional<T> result;
  std::exception_ptr error;
  auto body = [&]() -> QCoro::Task<> {
    try {
      result.emplace(co_await std::move(task));
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
  };
  auto running = body();
  const auto start = clock.elapsed();
  while (!done) {
    QCoreApplication::processEvents();
    if (!done) clock.advance(std::chrono::milliseconds(10));
  }
  if (waited)
    *waited = std::chrono::duration_cast<std::chrono::milliseconds>(clock.elapsed() - start);
  if (error) std::rethrow_exception(error);
  return std::move(*result);
}

TEST_F(MockAuthGatewayTest, ASignInPausesThenSignsInWhateverThePassword) {
  ManualClock clock;
  LogCapture log;
  auto store = openStore();
  MockAuthGateway gateway(store, clock);
  std::chrono::milliseconds waited{};
  EXPECT_EQ(driveOn(clock, gateway.signInWithEmail("", ""), &waited), AuthAttempt::signedIn);
  EXPECT_GE(waited, MockAuthGateway::signInPause);
  EXPECT_TRUE(gateway.hasSession());
  EXPECT_FALSE(gateway.usesBrowser());
  EXPECT_EQ(gateway.identity(), (AuthIdentity{std::nullopt, SignInMethod::email}));
  EXPECT_EQ(log.matching("[MockAuthGateway] Signed in via email").size(), 1);
  ASSERT_TRUE(waitUntil([&] { return store->getBool("mock.session") == true; }));
}

TEST_F(MockAuthGatewayTest, AProviderSignInAwaitsItsConfirmationAndAbandoningDoesNotStopIt) {
  ManualClock clock;
  auto store = openStore();
  MockAuthGateway gateway(store, clock);
  bool confirmed = false;
  auto signingIn = gateway.signInWithApple([&]() -> QCoro::Task<> {
    EXPECT_TRUE(gateway.hasSession());
    confirmed = true;
    co_return;
  });
  clock.advance(std::chrono::milliseconds(100));
  gateway.abandonSignIn();
  EXPECT_EQ(driveOn(clock, std::move(signingIn)), AuthAttempt::signedIn);
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(gateway.identity()->method, SignInMethod::apple);

  // After a restart the flag is still set, but the method is not kept.
  ASSERT_TRUE(waitUntil([&] { return MockAuthGateway(openStore(), clock).hasSession(); }));
  MockAuthGateway restarted(openStore(), clock);
  EXPECT_EQ(restarted.identity(), (AuthIdentity{std::nullopt, SignInMethod::email}));
}

TEST_F(MockAuthGatewayTest, AFailingConfirmationFailsTheSignInButKeepsTheFlag) {
  ManualClock clock;
  MockAuthGateway gateway(openStore(), clock);
  auto signingIn = gateway.signInWithGoogle([]() -> QCoro::Task<> {
    throw AuthFailure(QStringLiteral("user-disabled"));
    co_return;
  });
  EXPECT_THROW(driveOn(clock, std::move(signingIn)), AuthFailure);
  EXPECT_TRUE(gateway.hasSession());
}

TEST_F(MockAuthGatewayTest, SigningOutDropsTheTokenAndThePreference) {
  ManualClock clock;
  auto store = openStore();
  ASSERT_TRUE(run(store->setBool("mock.session", true)));
  MockAuthGateway gateway(store, clock);
  run(gateway.signOut());
  EXPECT_FALSE(gateway.hasSession());
  EXPECT_EQ(gateway.identity(), std::nullopt);
  EXPECT_EQ(run(gateway.idToken(true)), std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return !store->getBool("mock.session").has_value(); }));
}

}  // namespace
