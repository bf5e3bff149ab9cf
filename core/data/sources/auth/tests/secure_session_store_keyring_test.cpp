// The secure session store over the real Secret Service (a private gnome-keyring).

#include "core/data/sources/auth/secret_store.h"
#include "core/data/sources/auth/secure_session_store.h"
#include "tests/support/testing.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace lyrette;
using namespace lyrette::testing;

namespace {

class SecureSessionStoreTest : public ::testing::Test {
 protected:
  void TearDown() override { run(secrets->remove(SecureSessionStore::key)); }

  std::optional<QString> raw() { return run(secrets->read(SecureSessionStore::key)); }
  void storeRaw(const QString& text) { run(secrets->write(SecureSessionStore::key, text)); }

  std::shared_ptr<SecretStore> secrets = std::make_shared<KeychainSecretStore>("app.lyrette.test");
  SecureSessionStore store{secrets};
};

const DesktopSession session{
    .refreshToken = "refresh-token-value",
    .uid = "uid-1",
    .email = std::nullopt,
    .providerIds = {"google.com", "password"},
};

TEST_F(SecureSessionStoreTest, AWrittenSessionReadsBackWithItsFourKeysInOrder) {
  EXPECT_EQ(run(store.read()), std::nullopt);
  run(store.write(session));
  EXPECT_EQ(
      raw(),
      R"({"refreshToken":"refresh-token-value","uid":"uid-1","email":null,"providerIds":["google.com","password"]})");
  EXPECT_EQ(run(store.read()), session);
  const DesktopSession withMail = session.withRefreshToken("rotated");
  run(store.write(DesktopSession{withMail.refreshToken, "uid-1", "ada@example.org", {}}));
  EXPECT_EQ(run(store.read()), (DesktopSession{"rotated", "uid-1", "ada@example.org", {}}));
  run(store.clear());
  EXPECT_EQ(raw(), std::nullopt);
  EXPECT_EQ(run(store.read()), std::nullopt);
  run(store.clear());  // nothing there: still fine
}

struct ShapeCase {
  const char* name;
  QString stored;
  bool accepted;
  const char* warning;  // when dropped
};

TEST_F(SecureSessionStoreTest, StoredValuesOfTheWrongShapeAreDroppedAndAnEmptyTextIsLeft) {
  const ShapeCase cases[] = {
      {"email null", R"({"refreshToken":"r","uid":"u","email":null,"providerIds":[]})", true,
       nullptr},
      {"extra key",
       R"({"refreshToken":"r","uid":"u","email":"a@b.c","providerIds":["password"],"x":1})", true,
       nullptr},
      {"no email", R"({"refreshToken":"r","uid":"u","providerIds":[]})", false, "unknown shape"},
      {"number in ids", R"({"refreshToken":"r","uid":"u","email":null,"providerIds":[1]})", false,
       "unknown shape"},
      {"null token", R"({"refreshToken":null,"uid":"u","email":null,"providerIds":[]})", false,
       "unknown shape"},
      {"a list", R"(["r","u"])", false, "unknown shape"},
      {"not json", "refresh-token-in-the-clear", false, "unreadable"},
      {"too deep",
       QString::fromLatin1("{\"refreshToken\":" + lyrette::testing::deeplyNestedJson(100'000) +
                           ",\"uid\":\"u\"}"),
       false, "unreadable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    storeRaw(c.stored);
    LogCapture log;
    const auto read = run(store.read());
    EXPECT_EQ(read.has_value(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(raw(), c.stored);
    } else {
      EXPECT_EQ(raw(), std::nullopt);
      EXPECT_EQ(log.matching(c.warning).size(), 1);
      // The stored text is never logged.
      EXPECT_TRUE(log.matching("refresh-token-in-the-clear").isEmpty());
    }
  }
  storeRaw("");
  EXPECT_EQ(run(store.read()), std::nullopt);
  EXPECT_EQ(raw(), "");
}

}  // namespace
