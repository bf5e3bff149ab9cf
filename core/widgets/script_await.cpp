#include "core/widgets/script_await.h"

#include "core/utils/async/detach.h"
#include "core/utils/errors/app_exception.h"

#include <QCoroSignal>

#include <memory>

namespace lyrette {

namespace {

// Receives a promise's settlement from script.
class ScriptSettlement : public QObject {
  Q_OBJECT

 public:
  Q_INVOKABLE void resolve(const QJSValue& value) { Q_EMIT settled(value, QString(), true); }
  Q_INVOKABLE void reject(const QString& error) { Q_EMIT settled({}, error, false); }

 Q_SIGNALS:
  void settled(const QJSValue& value, const QString& error, bool ok);
};

}  // namespace

QCoro::Task<QJSValue> awaitScriptValue(QPointer<QJSEngine> engine, QJSValue function) {
  if (!engine || !function.isCallable()) co_return QJSValue();
  const QJSValue result = function.call();
  if (result.isError()) throw AppException(result.toString());
  if (!result.property(QStringLiteral("then")).isCallable()) co_return result;
  auto settlement = std::make_unique<ScriptSettlement>();
  // The settlement stays ours: script only calls it.
  QJSEngine::setObjectOwnership(settlement.get(), QJSEngine::CppOwnership);
  const QJSValue handlers =
      engine->evaluate(QStringLiteral("(function (p, s) { p.then(function (v) { s.resolve(v); },"
                                      " function (e) { s.reject(String(e)); }); })"));
  handlers.call({result, engine->newQObject(settlement.get())});
  // An engine that goes leaves its promises unsettled for good: the wait ends with it.
  QObject::connect(engine.data(), &QObject::destroyed, settlement.get(), [to = settlement.get()] {
    to->reject(QStringLiteral("The script engine went"));
  });
  auto waiting = qCoro(settlement.get(), &ScriptSettlement::settled);
  const auto [value, error, ok] = co_await std::move(waiting);
  if (!ok) throw AppException(error);
  co_return value;
}

QCoro::Task<> awaitScript(QPointer<QJSEngine> engine, QJSValue function) {
  auto run = awaitScriptValue(std::move(engine), std::move(function));
  co_await std::move(run);
}

namespace {

QCoro::Task<> settle(QPointer<QJSEngine> engine, QJSValue promise, QCoro::Task<QJSValue> task) {
  QJSValue value;
  QString error;
  bool ok = true;
  try {
    value = co_await std::move(task);
  } catch (...) {
    ok = false;
    error = describeError(std::current_exception());
  }
  // A promise of an engine that went has nobody left to tell.
  if (!engine) co_return;
  promise.property(ok ? QStringLiteral("resolve") : QStringLiteral("reject"))
      .call({ok ? value : QJSValue(error)});
}

QCoro::Task<QJSValue> valueless(QCoro::Task<> task) {
  co_await std::move(task);
  co_return QJSValue();
}

}  // namespace

QJSValue scriptPromise(QJSEngine* engine, QCoro::Task<QJSValue> task) {
  if (!engine) {
    detach(std::move(task));
    return {};
  }
  QJSValue promise = engine->evaluate(
      QStringLiteral("(function () { const p = {}; p.promise = new Promise(function (resolve, "
                     "reject) { p.resolve = resolve; p.reject = reject; }); return p; })()"));
  detach(settle(engine, promise, std::move(task)));
  return promise.property(QStringLiteral("promise"));
}

QJSValue scriptPromise(QJSEngine* engine, QCoro::Task<> task) {
  return scriptPromise(engine, valueless(std::move(task)));
}

}  // namespace lyrette

#include "script_await.moc"
