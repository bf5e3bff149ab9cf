#include "core/widgets/script_await.h"
#include "core/utils/errors/app_exception.h"
#include "tests/support/testing.h"

#include <QCoreApplication>
#include <QCoroSignal>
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

// C++ work handed to script as a promise: script's then hears its value, or the text of what it
// threw; an engine that goes before the work ends is told nothing, and the work still ends.
TEST(ScriptAwait, CppWorkAsAScriptPromiseSettlesWithItsValueOrItsFailure) {
  auto engine = std::make_unique<QJSEngine>();
  QJSValue heard = engine->newObject();
  engine->globalObject().setProperty(QStringLiteral("heard"), heard);
  const QJSValue listen = engine->evaluate(
      QStringLiteral("(function (name, p) { p.then(function (v) { heard[name] = 'value ' + v; },"
                     " function (e) { heard[name] = 'failure ' + e; }); })"));
  // The work waits until the gate is opened (its name set).
  QObject gate;
  const auto waiting = [&]() -> QCoro::Task<> {
    co_await qCoro(&gate, &QObject::objectNameChanged);
  };
  const auto saved = [&]() -> QCoro::Task<QJSValue> {
    co_await waiting();
    co_return QJSValue(true);
  };
  const auto failing = [&]() -> QCoro::Task<> {
    co_await waiting();
    throw AppException(QStringLiteral("offline"));
  };
  listen.call({QStringLiteral("saved"), scriptPromise(engine.get(), saved())});
  listen.call({QStringLiteral("failing"), scriptPromise(engine.get(), failing())});
  // Nothing is heard before the work ends.
  QCoreApplication::processEvents();
  EXPECT_TRUE(heard.property(QStringLiteral("saved")).isUndefined());
  gate.setObjectName(QStringLiteral("open"));
  EXPECT_TRUE(lyrette::testing::waitUntil(
      [&] { return !heard.property(QStringLiteral("failing")).isUndefined(); }));
  EXPECT_EQ(heard.property(QStringLiteral("saved")).toString(), "value true");
  EXPECT_EQ(heard.property(QStringLiteral("failing")).toString(), "failure offline");

  bool ended = false;
  const auto last = [&]() -> QCoro::Task<> {
    co_await waiting();
    ended = true;
  };
  listen.call({QStringLiteral("gone"), scriptPromise(engine.get(), last())});
  engine.reset();
  gate.setObjectName(QStringLiteral("open again"));
  EXPECT_TRUE(lyrette::testing::waitUntil([&] { return ended; }));
}

}  // namespace
