// Push state against a scripted channel, a recording token server and a real preference file;
// the mock channel as the mock environment uses it.

#include "core/app/push/push_state.h"
#include "core/app/dependencies.h"
#include "core/app/push/push_scope.h"
#include "core/data/sources/local/preference_store.h"
#include "core/l10n/app_localizations.h"
#include "core/scopes/dependencies_scope.h"
#include "tests/support/testing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lyrette;
using namespace std::chrono_literals;
using lyrette::testing::LogCapture;
using lyrette::testing::run;

namespace {

class ScriptedChannel : public PushChannel {
 public:
  PushPermission current = PushPermission::granted;
  std::optional<PushPermission> afterRequest;
  std::optional<QString> deviceToken = "device-token-1";
  bool failDescribe = false;
  QStringList calls;

  QString platform() const override { return "LINUX"; }
  QCoro::Task<PushPermission> permission() override { co_return current; }
  QCoro::Task<PushPermission> request() override {
    calls << "request";
    if (afterRequest) current = *afterRequest;
    co_return current;
  }
  // A copy: co_return of a member would move out of it.
  QCoro::Task<std::optional<QString>> token() override {
    std::optional<QString> copy = deviceToken;
    co_return copy;
  }
  QCoro::Task<QSet<NotificationKind>> silencedKinds() override {
    co_return QSet<NotificationKind>{NotificationKind::tracks};
  }
  QCoro::Task<> describe(PushVocabulary) override {
    calls << "describe";
    if (failDescribe) throw std::runtime_error("no channels here");
    co_return;
  }
  QCoro::Task<> clearDelivered(QSet<NotificationKind> kinds) override {
    calls << QString("clear %1").arg(kinds.size());
    co_return;
  }
  QCoro::Task<> deleteToken() override {
    calls << "drop token";
    co_return;
  }
  PushStream* opens() override { return &_opens; }
  QCoro::Task<std::optional<PushMessage>> initialOpen() override { co_return std::nullopt; }
  bool opensSystemSettings() const override { return false; }
  QCoro::Task<bool> openSystemSettings() override { co_return false; }

 private:
  PushStream _opens;
};

class PushStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    preferences = run(PreferenceStore::open(dir.path() + "/preferences.json"));
  }

  PushTokenServer server() {
    return {[this](QString platform, QString token) -> QCoro::Task<> {
              serverCalls << "register " + platform + " " + token;
              co_return;
            },
            [this](QString token) -> QCoro::Task<> {
              serverCalls << "delete " + token;
              if (failDelete) throw std::runtime_error("server said no");
              co_return;
            }};
  }
  std::unique_ptr<PushStateController> make(std::shared_ptr<PushChannel> channel) {
    return std::make_unique<PushStateController>(server(), std::move(channel), preferences, clock);
  }
  void storeToken(const QString& token, qint64 sentAt) {
    run(preferences->setString("fcm_token", token));
    run(preferences->setInt("fcm_token_sent_at", sentAt));
  }
  qint64 nowMs() const { return clock.now().toMSecsSinceEpoch(); }

  QTemporaryDir dir;
  std::shared_ptr<PreferenceStore> preferences;
  ManualClock clock;
  QStringList serverCalls;
  bool failDelete = false;
  std::shared_ptr<ScriptedChannel> channel = std::make_shared<ScriptedChannel>();
  LogCapture log;
};

TEST_F(PushStateTest, WithoutAChannelOnlyForgetWorks) {
  run(preferences->setBool("notifications.offer_dismissed", true));
  run(preferences->setBool("notifications_enabled", true));
  storeToken("old-token", nowMs());
  auto push = make(nullptr);
  EXPECT_EQ(push->state(), PushState{});  // unavailable, not busy, offer not dismissed, none
  EXPECT_EQ(run(push->enable()), PushStatus::unavailable);
  run(push->sync());
  EXPECT_FALSE(push->opensSystemSettings());
  EXPECT_FALSE(run(push->openSystemSettings()));
  EXPECT_EQ(serverCalls, QStringList{});

  run(push->forget());
  EXPECT_EQ(serverCalls, QStringList{"delete old-token"});
  EXPECT_FALSE(preferences->containsKey("fcm_token"));
  EXPECT_FALSE(preferences->containsKey("fcm_token_sent_at"));
  EXPECT_FALSE(preferences->containsKey("notifications_enabled"));
  EXPECT_TRUE(preferences->containsKey("notifications.offer_dismissed"));
  EXPECT_EQ(push->state().status, PushStatus::unavailable);
}

TEST_F(PushStateTest, ASameTokenIsRegisteredAgainOnlyWhenDue) {
  const QList<std::pair<const char*, qint64>> cases{
      {"3 days ago", -3 * 24 * 3600 * 1000LL},
      {"8 days ago", -8 * 24 * 3600 * 1000LL},
      {"in the future", 60 * 1000LL},
  };
  const QList<QStringList> expected{
      {}, {"register LINUX device-token-1"}, {"register LINUX device-token-1"}};
  for (int i = 0; i < cases.size(); ++i) {
    serverCalls.clear();
    storeToken("device-token-1", nowMs() + cases[i].second);
    auto push = make(channel);
    EXPECT_EQ(run(push->enable()), PushStatus::on) << cases[i].first;
    EXPECT_EQ(serverCalls, expected[i]) << cases[i].first;
    EXPECT_EQ(push->state().silenced, QSet<NotificationKind>{NotificationKind::tracks});
    EXPECT_FALSE(push->state().busy);
  }
  EXPECT_EQ(preferences->getInt("fcm_token_sent_at"), nowMs());
  EXPECT_EQ(log.matching("device-token-1"), QStringList{});  // the token is never logged
}

TEST_F(PushStateTest, DeniedStaysWantedSoALaterSyncTurnsItOn) {
  channel->current = PushPermission::undecided;
  channel->afterRequest = PushPermission::denied;
  auto push = make(channel);
  EXPECT_EQ(run(push->enable()), PushStatus::blocked);
  EXPECT_EQ(preferences->getBool("notifications_enabled"), true);
  run(push->sync());
  EXPECT_EQ(push->state().status, PushStatus::blocked);

  channel->current = PushPermission::granted;  // allowed in the system settings
  run(push->sync());
  EXPECT_EQ(push->state().status, PushStatus::on);
  EXPECT_EQ(serverCalls, QStringList{"register LINUX device-token-1"});

  // Undecided after the request drops the wish.
  channel->current = PushPermission::undecided;
  channel->afterRequest = PushPermission::undecided;
  EXPECT_EQ(run(push->enable()), PushStatus::off);
  EXPECT_EQ(preferences->getBool("notifications_enabled"), false);
}

TEST_F(PushStateTest, AFailedEnableEndsOffAndUnwanted) {
  channel->deviceToken.reset();
  auto push = make(channel);
  EXPECT_EQ(run(push->enable()), std::nullopt);
  EXPECT_EQ(push->state().status, PushStatus::off);
  EXPECT_FALSE(push->state().busy);
  EXPECT_EQ(preferences->getBool("notifications_enabled"), false);
  EXPECT_EQ(log.matching("[Push] Enable failed"),
            QStringList{"warning [Push] Enable failed: Push channel returned no token"});
}

TEST_F(PushStateTest, ForgetWithoutATokenCallsNobodyAndAFailingDeleteStillCleansUp) {
  run(preferences->setBool("notifications_enabled", true));
  auto push = make(channel);
  run(push->forget());
  EXPECT_EQ(serverCalls, QStringList{});
  EXPECT_EQ(channel->calls, (QStringList{"clear 3", "drop token"}));
  EXPECT_FALSE(preferences->containsKey("notifications_enabled"));
  EXPECT_EQ(push->state().status, PushStatus::off);

  storeToken("device-token-1", nowMs());
  failDelete = true;
  run(push->forget());
  EXPECT_EQ(serverCalls, QStringList{"delete device-token-1"});
  EXPECT_FALSE(preferences->containsKey("fcm_token"));
  EXPECT_EQ(log.matching("Could not unregister on sign-out").size(), 1);
}

TEST_F(PushStateTest, AFailingDeleteInDisableKeepsEverything) {
  run(preferences->setBool("notifications_enabled", true));
  storeToken("device-token-1", nowMs());
  auto push = make(channel);
  ASSERT_EQ(push->state().status, PushStatus::on);
  failDelete = true;
  EXPECT_FALSE(run(push->disable()));
  EXPECT_EQ(preferences->getString("fcm_token"), "device-token-1");
  EXPECT_TRUE(preferences->containsKey("fcm_token_sent_at"));
  EXPECT_EQ(preferences->getBool("notifications_enabled"), true);
  EXPECT_EQ(push->state().status, PushStatus::on);
  EXPECT_FALSE(push->state().busy);

  failDelete = false;
  EXPECT_TRUE(run(push->disable()));
  EXPECT_FALSE(preferences->containsKey("fcm_token"));
  EXPECT_EQ(push->state().status, PushStatus::off);
}

TEST_F(PushStateTest, AnEqualVocabularyIsDescribedOnceAndAFailureIsRetried) {
  auto push = make(channel);
  const auto vocabulary =
      PushStateController::vocabularyOf(AppLocalizations::lookup(QLocale(QLocale::English)));
  EXPECT_EQ(vocabulary.channels.value(PushChannelId::tracks).name, "New tracks");
  EXPECT_EQ(vocabulary.replyLabel, "Reply with a track");
  run(push->describe(vocabulary));
  run(push->describe(vocabulary));
  EXPECT_EQ(channel->calls, QStringList{"describe"});

  auto failing = std::make_shared<ScriptedChannel>();
  failing->failDescribe = true;
  auto other = make(failing);
  run(other->describe(vocabulary));
  run(other->describe(vocabulary));
  EXPECT_EQ(failing->calls, (QStringList{"describe", "describe"}));
}

TEST_F(PushStateTest, ClearDeliveredOnlyWhileOn) {
  auto push = make(channel);
  run(push->clearDelivered({NotificationKind::replies}));
  EXPECT_EQ(channel->calls, QStringList{});
  run(push->enable());
  run(push->clearDelivered({NotificationKind::replies}));
  EXPECT_EQ(channel->calls, (QStringList{"request", "clear 1"}));
}

TEST_F(PushStateTest, TheMockChannelGrantsOnFirstRequestAndRemembers) {
  auto push = make(MockPushChannel::remembered(preferences));
  EXPECT_EQ(run(push->enable()), PushStatus::on);
  EXPECT_EQ(serverCalls, QStringList{"register ANDROID quiet-amber-fox"});
  EXPECT_EQ(preferences->getString("mock.push_permission"), "granted");
  EXPECT_EQ(QString(MockPushChannel::fixedToken).size(), 15);

  run(preferences->setString("mock.push_permission", "denied"));
  auto denied = make(MockPushChannel::remembered(preferences));
  EXPECT_EQ(run(denied->enable()), PushStatus::blocked);
  run(denied->sync());
  EXPECT_EQ(denied->state().status, PushStatus::blocked);

  run(preferences->setString("mock.push_permission", "GRANTED"));
  auto channelOfCapitals = MockPushChannel::remembered(preferences);
  EXPECT_EQ(run(channelOfCapitals->permission()), PushPermission::undecided);
}

TEST_F(PushStateTest, TheScopeHandsOutTheProcesssControllerAndDescribesItsChannels) {
  auto dependencies = std::make_shared<Dependencies>(ProcessRole::app);
  auto controller = std::shared_ptr<PushStateController>(make(channel));
  dependencies->push.set(controller);
  DependencyInherited root(dependencies);
  auto* scope = new PushScope();
  scope->setParent(&root);  // a parent item alone does not own it
  scope->setParentItem(&root);
  QQuickItem view(scope);
  EXPECT_EQ(&PushScope::controllerOf(&view), controller.get());
  EXPECT_EQ(PushScope::maybeStateOf(&view), controller->state());
  EXPECT_EQ(channel->calls, QStringList{"describe"});

  QQuickItem lonely;
  EXPECT_EQ(PushScope::maybeStateOf(&lonely), std::nullopt);
  EXPECT_EQ(PushScope::maybeControllerOf(&lonely), nullptr);
  EXPECT_THROW(PushScope::stateOf(&lonely), ScopeError);
}

TEST(PushVocabularyTest, TextFormsAndChannelsOfKinds) {
  EXPECT_EQ(toString(PushStatus::blocked), "PushStatus.blocked");
  EXPECT_EQ(toString(PushPermission::undecided), "PushPermission.undecided");
  EXPECT_EQ(toString(PushChannelId::digest), "PushChannelId.digest");
  for (const NotificationKind kind : enumValues<NotificationKind>()) {
    EXPECT_EQ(kindOf(pushChannelOf(kind)), kind);
  }
}

}  // namespace
