#include "core/data/sources/auth/mock_auth_gateway.h"
#include "core/data/sources/local/preference_store.h"
#include "tests/support/testing.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>

using namespace lyrette;
using lyrette::testing::run;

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
      {"text", [key](PreferenceStore& s) { return s.setString(key, QStringLiteral("true")); }, false},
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
