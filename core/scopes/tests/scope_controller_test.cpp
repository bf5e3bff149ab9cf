#include "core/scopes/scope_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace lyrette;

namespace {

// Controllers and the scope are plain objects; a controller's name change stands for its
// state change and is forwarded to the scope's own name-change signal.
bool hold(ScopeController<QObject>& held, QObject* controller, QObject* scope) {
  return held.set(controller, scope, &QObject::objectNameChanged, &QObject::objectNameChanged);
}

TEST(ScopeController, ForwardsOnlyTheControllerItHolds) {
  QObject scope, first, second;
  QSignalSpy forwarded(&scope, &QObject::objectNameChanged);
  ScopeController<QObject> held;

  EXPECT_TRUE(hold(held, &first, &scope));
  EXPECT_FALSE(hold(held, &first, &scope));  // the same controller: no second connection
  first.setObjectName(QStringLiteral("a"));
  ASSERT_EQ(forwarded.count(), 1);
  EXPECT_EQ(forwarded.takeFirst().at(0).toString(), QStringLiteral("a"));

  EXPECT_TRUE(hold(held, &second, &scope));
  EXPECT_EQ(held.get(), &second);
  first.setObjectName(QStringLiteral("b"));
  EXPECT_EQ(forwarded.count(), 0);  // the replaced controller is no longer heard
  second.setObjectName(QStringLiteral("c"));
  EXPECT_EQ(forwarded.count(), 1);

  EXPECT_TRUE(hold(held, nullptr, &scope));
  EXPECT_EQ(held.get(), nullptr);
  second.setObjectName(QStringLiteral("d"));
  EXPECT_EQ(forwarded.count(), 1);
}

TEST(ScopeController, LetsGoOfADestroyedControllerAndStopsForwardingWhenItGoes) {
  QObject scope;
  QSignalSpy forwarded(&scope, &QObject::objectNameChanged);
  auto controller = std::make_unique<QObject>();
  std::optional<ScopeController<QObject>> held(std::in_place);
  hold(*held, controller.get(), &scope);

  // Gone before the scope's base object: a later signal must not reach it.
  held.reset();
  controller->setObjectName(QStringLiteral("late"));
  EXPECT_EQ(forwarded.count(), 0);

  ScopeController<QObject> weak;
  hold(weak, controller.get(), &scope);
  controller.reset();
  EXPECT_EQ(weak.get(), nullptr);
}

}  // namespace
