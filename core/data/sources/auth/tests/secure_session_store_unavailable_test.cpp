// The secure session store where no Secret Service can be reached: the session bus address
// points nowhere before anything touches D-Bus.

#include "core/data/sources/auth/secret_store.h"
#include "core/data/sources/auth/secure_session_store.h"
#include "tests/support/testing.h"

#include <gtest/gtest.h>

using namespace lyrette;
using namespace lyrette::testing;

namespace {

const bool noSessionBus = [] {
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lyrette-no-session-bus");
  return true;
}();

TEST(SecureSessionStoreUnavailableTest, EveryCallCompletesWithAWarningAndNothingIsRestored) {
  ASSERT_TRUE(noSessionBus);
  SecureSessionStore store(std::make_shared<KeychainSecretStore>("app.lyrette.test"));
  const DesktopSession session{"refresh-token-value", "uid-1", "ada@example.org", {"password"}};
  LogCapture log;
  run(store.write(session));
  EXPECT_EQ(log.matching("[SecureSessionStore] Secure storage unavailable, the session will not "
                         "survive a restart: ")
                .size(),
            1);
  EXPECT_EQ(run(store.read()), std::nullopt);
  EXPECT_EQ(
      log.matching("[SecureSessionStore] Secure storage unavailable, no session restored: ").size(),
      1);
  run(store.clear());
  EXPECT_EQ(
      log.matching("[SecureSessionStore] Secure storage unavailable while signing out: ").size(),
      1);
  EXPECT_TRUE(log.matching("refresh-token-value").isEmpty());
}

}  // namespace
