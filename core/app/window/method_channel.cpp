#include "core/app/window/method_channel.h"

#include <QCoroTimer>
#include <QHash>
#include <QTimer>

#include <memory>

namespace lyrette {

PlatformChannelError::PlatformChannelError(QString code, QString message)
    : std::runtime_error(
          QStringLiteral("PlatformException(%1, %2)").arg(code, message).toStdString()),
      _code(std::move(code)) {}

MissingHostError::MissingHostError(const QString& channel)
    : std::runtime_error(
          QStringLiteral("No host listens on the channel %1").arg(channel).toStdString()) {}

MethodChannel::MethodChannel(QString name) : _name(std::move(name)) {}

MethodChannel& MethodChannel::named(const QString& name) {
  // Lives for the process, like the host's channels it stands for.
  // Never destroyed, so the channels stay reachable to the very end.
  static auto& channels = *new QHash<QString, MethodChannel*>;
  auto it = channels.find(name);
  if (it == channels.end()) it = channels.insert(name, new MethodChannel(name));
  return **it;
}

QCoro::Task<QVariant> MethodChannel::invokeMethod(QString method, QVariant argument) {
  // Messages are asynchronous: the host sees the call on a later turn of the event loop.
  co_await QCoro::sleepFor(std::chrono::milliseconds(0));
  if (!hasHost()) throw MissingHostError(_name);
  const Handler handler = _hostHandler;
  co_return handler(method, argument);
}

void MethodChannel::sendToApp(const QString& method, const QVariant& argument) {
  QTimer::singleShot(0, this, [this, method, argument] {
    if (!_appContext || !_appHandler) return;
    const Handler handler = _appHandler;
    handler(method, argument);
  });
}

void MethodChannel::setMethodCallHandler(QObject* context, Handler handler) {
  _appContext = context;
  _appHandler = context ? std::move(handler) : Handler();
}

void MethodChannel::setHostHandler(QObject* context, Handler handler) {
  _hostContext = context;
  _hostHandler = context ? std::move(handler) : Handler();
}

}  // namespace lyrette
