#include "features/profile/controllers/profile_state_controller.h"
#include "core/data/models/profile_records.h"
#include "core/data/sources/remote/api_error.h"
#include "core/scopes/dependencies_scope.h"
#include "features/profile/controllers/profile_scope.h"
#include "features/profile/tests/loopback_api_fixture.h"

#include <nlohmann/json.hpp>

#include <QtQml/qqml.h>
#include <QSignalSpy>

using namespace lyrette;
using lyrette::testing::run;

namespace {

UserProfile profileOf(const QString& id, const QString& name = "Ann") {
  const QDateTime created = QDateTime::fromString("2025-03-01T10:00:00Z", Qt::ISODate);
  return UserProfile{.id = id,
                     .email = QString("ann@example.org"),
                     .username = "ann",
                     .name = name,
                     .avatarUrl = QString("https://cdn.example/a.jpg"),
                     .avatarRemoved = ModerationRule::harassment,
                     .createdAt = created,
                     .updatedAt = created};
}

class ProfileStateControllerTest : public lyrette::testing::LoopbackApiFixture {
 protected:
  ProfileStateController controller{api};
};

TEST_F(ProfileStateControllerTest, SetAndClearTakeEffectAtOnceAndSignal) {
  QSignalSpy signedIn(&controller, &ProfileStateController::signedInChanged);
  controller.setProfile(profileOf("u1"));
  EXPECT_TRUE(controller.signedIn());
  controller.setProfile(profileOf("u1", "Annie"));  // still signed in: no second signal
  controller.clearProfile();
  EXPECT_FALSE(controller.profile());
  ASSERT_EQ(signedIn.size(), 2);
  EXPECT_EQ(signedIn[0][0].toBool(), true);
  EXPECT_EQ(signedIn[1][0].toBool(), false);
}

TEST_F(ProfileStateControllerTest, EmptyAnswerAppliesTheRequestAndABodyReplacesTheProfile) {
  controller.setProfile(profileOf("u1"));
  answers["PATCH /api/users/v1"] = {204, {}};
  run(controller.removeAvatar());
  EXPECT_EQ(bodiesOf("PATCH").last(), R"({"avatarUrl":null})");
  EXPECT_EQ(controller.profile()->avatarUrl, std::nullopt);
  EXPECT_EQ(controller.profile()->avatarRemoved, std::nullopt);
  EXPECT_EQ(controller.profile()->name, "Ann");

  // The server's profile wins whole, also in fields the request did not touch.
  UserProfile fromServer = profileOf("u1", "Server Name");
  fromServer.locale = QString("de");
  answers["PATCH /api/users/v1"] = {200, QByteArray::fromStdString(fromServer.toJson().dump())};
  run(controller.writeProfile(UpdateProfileRequest{.locale = QString("fr")}));
  EXPECT_EQ(*controller.profile(), fromServer);
}

TEST_F(ProfileStateControllerTest, AnswersForAProfileThatLeftAreDropped) {
  held << "PATCH /api/users/v1";
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "another account signed in" : "signed out");
    controller.setProfile(profileOf("u1"));
    bool done = false;
    // A named closure: the coroutine reads its captures through it.
    auto body = [&]() -> QCoro::Task<> {
      auto writing = controller.writeProfile(UpdateProfileRequest{.name = QString("Late")});
      co_await std::move(writing);
      done = true;
    };
    auto write = body();
    auto exchange = heldExchange("PATCH /api/users/v1");
    ASSERT_TRUE(exchange);
    if (replace) {
      controller.setProfile(profileOf("u2", "Bo"));
    } else {
      controller.clearProfile();
    }
    exchange->respond(200, QByteArray::fromStdString(profileOf("u1", "Late").toJson().dump()),
                      json());
    ASSERT_TRUE(lyrette::testing::waitUntil([&] { return done; }));
    if (replace) {
      EXPECT_EQ(controller.profile()->name, "Bo");
    } else {
      EXPECT_FALSE(controller.profile());
    }
  }
}

TEST_F(ProfileStateControllerTest, WritesWithoutAProfileSendNothingAndFailuresAreThrown) {
  run(controller.writeProfile(UpdateProfileRequest{.name = QString("Nobody")}));
  EXPECT_TRUE(server.requests().isEmpty());

  controller.setProfile(profileOf("u1"));
  answers["PATCH /api/users/v1"] = {409, problem(409, "USERNAME_TAKEN")};
  EXPECT_THROW(run(controller.writeProfile(UpdateProfileRequest{.username = QString("taken")})),
               ApiError);
  EXPECT_EQ(controller.profile()->username, "ann");
  ASSERT_EQ(recorder.errors.size(), 1);
  EXPECT_TRUE(recorder.errors.first().startsWith("ProfileStateController"));
}

TEST_F(ProfileStateControllerTest, AnAvatarIsStoredOnlyAtAnHttpsAddress) {
  controller.setProfile(profileOf("u1"));
  for (const char* objectUrl : {"http://cdn.example/a.jpg", "file:///etc/passwd", "https:///a"}) {
    SCOPED_TRACE(objectUrl);
    answers["POST /api/files/v1/avatars/upload-url"] = {
        200, QByteArray(R"({"uploadUrl": "https://uploads.example/1", "objectUrl": ")") +
                 objectUrl + R"("})"};
    EXPECT_THROW(run(controller.writeAvatar(QByteArray("jpeg"))), std::invalid_argument);
  }
  // Nothing was uploaded or written: only the three address requests reached the server.
  EXPECT_EQ(server.requests().size(), 3);
  EXPECT_EQ(controller.profile()->avatarUrl, QString("https://cdn.example/a.jpg"));
}

class ProfileScopeTest : public ProfileStateControllerTest {
 protected:
  QQuickItem root;
  ProfileScope* scope = new ProfileScope(&root);
  QQuickItem* view = new QQuickItem(scope);
};

TEST_F(ProfileScopeTest, LookupsAndAspects) {
  QQuickItem outside;
  EXPECT_THROW(ProfileScope::profileOf(&outside), ScopeError);
  EXPECT_THROW(ProfileScope::controllerOf(view), ScopeError);  // a scope without its controller

  scope->setController(&controller);
  EXPECT_EQ(&ProfileScope::controllerOf(view), &controller);
  EXPECT_EQ(ProfileScope::profileOf(view), std::nullopt);
  EXPECT_EQ(ProfileScope::platformOf(view), std::nullopt);
  controller.setProfile(profileOf("u1"));
  EXPECT_EQ(ProfileScope::platformOf(view), std::nullopt);  // a profile without a platform
  UserProfile withPlatform = profileOf("u1");
  withPlatform.primaryPlatformId = QString("SPOTIFY");
  controller.setProfile(withPlatform);
  EXPECT_EQ(ProfileScope::platformOf(view), QString("SPOTIFY"));

  // A view that follows the controller alone is not told of profile changes.
  auto* attached = ProfileScope::qmlAttachedProperties(view);
  ASSERT_TRUE(attached);
  QSignalSpy controllerSpy(attached, &ProfileScopeAttached::controllerChanged);
  QSignalSpy stateSpy(attached, &ProfileScopeAttached::stateChanged);
  controller.setProfile(profileOf("u2"));
  controller.setProfile(profileOf("u2"));  // equal: no change
  EXPECT_EQ(stateSpy.size(), 1);
  EXPECT_EQ(controllerSpy.size(), 0);
  EXPECT_EQ(attached->state().id(), "u2");
}

}  // namespace
