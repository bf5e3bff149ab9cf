#include "core/widgets/script_await.h"
#include "core/utils/errors/app_exception.h"
#include "tests/support/testing.h"

#include <QJSEngine>

#include <gtest/gtest.h>

#include <memory>

using namespace lyrette;

namespace {

// A script promise that settles gives its value; one that never settles ends the wait, as a
// failure, once its engine goes, instead of holding the waiting task for ever.
TEST(ScriptAwait, APromiseGivesItsValueOrFailsWhenItsEngineGoes) {
  auto engine = std::make_unique<QJSEngine>();
  const QJSValue settles =
      engine->evaluate(QStringLiteral("(function () { return Promise.resolve(7); })"));
  EXPECT_EQ(lyrette::testing::run(awaitScriptValue(engine.get(), settles)).toInt(), 7);

  const QJSValue never =
      engine->evaluate(QStringLiteral("(function () { return new Promise(function () {}); })"));
  bool finished = false;
  bool failed = false;
  const auto wait = [&]() -> QCoro::Task<> {
    try {
      co_await awaitScriptValue(engine.get(), never);
    } catch (const AppException&) {
      failed = true;
    }
    finished = true;
  };
  QCoro::Task<> waiting = wait();
  EXPECT_FALSE(
      lyrette::testing::waitUntil([&] { return finished; }, std::chrono::milliseconds(50)));
  engine.reset();
  EXPECT_TRUE(lyrette::testing::waitUntil([&] { return finished; }));
  EXPECT_TRUE(failed);
}

}  // namespace
