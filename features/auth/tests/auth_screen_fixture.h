#pragma once

#include "core/app/links/link_intake.h"
#include "features/auth/controllers/auth_state_controller.h"
#include "features/auth/tests/auth_fakes.h"
#include "features/auth/tests/auth_screen_scene.h"

#include <chrono>
#include <memory>

namespace lyrette::testing {

// The sign-in page over a gateway the test plays: the browser wait, cancel and failures,
// without a server.
class AuthScreenFakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dependencies->links.set(links);
    controller = std::make_unique<AuthStateController>(nullptr, gateway, profile, nullptr,
                                                       std::make_shared<SessionEnd>(),
                                                       std::make_shared<TokenStorage>(), nullptr);
    scene = std::make_unique<AuthScreenScene>(controller.get(), clock, dependencies);
  }

  // Presses the door and lets its 300 ms pause pass.
  void openDoor(const QString& door) {
    scene->click(scene->find(door));
    ASSERT_TRUE(waitUntil([&] { return scene->model().busy(); }));
    clock.advance(std::chrono::milliseconds(300));
    QCoreApplication::processEvents();
  }

  QStringList journal;
  ManualClock clock;
  std::shared_ptr<LinkIntake> links = std::make_shared<LinkIntake>();
  std::shared_ptr<Dependencies> dependencies = std::make_shared<Dependencies>(ProcessRole::app);
  std::shared_ptr<FakeGateway> gateway = std::make_shared<FakeGateway>(journal);
  std::shared_ptr<FakeProfile> profile = std::make_shared<FakeProfile>(journal);
  std::unique_ptr<AuthStateController> controller;
  std::unique_ptr<AuthScreenScene> scene;
};

}  // namespace lyrette::testing
