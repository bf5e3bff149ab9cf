#pragma once

#include <QCoroTask>
#include <QJSEngine>
#include <QJSValue>
#include <QPointer>

namespace lyrette {

// Calls a QML function and runs what it returns to its end: a promise (anything with `then`) is
// awaited and yields its value; a plain value is the value at once. A thrown error or a
// rejection is thrown as an AppException with the error's text.
QCoro::Task<QJSValue> awaitScriptValue(QPointer<QJSEngine> engine, QJSValue function);
QCoro::Task<> awaitScript(QPointer<QJSEngine> engine, QJSValue function);

// The other way round: a script promise for C++ work, settled when the task ends, with its value
// or rejected with the text of what it threw. The task runs to its end also when nobody awaits
// the promise; without an engine it runs all the same and the answer is undefined.
QJSValue scriptPromise(QJSEngine* engine, QCoro::Task<QJSValue> task);
QJSValue scriptPromise(QJSEngine* engine, QCoro::Task<> task);

}  // namespace lyrette
