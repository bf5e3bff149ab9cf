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

}  // namespace lyrette
