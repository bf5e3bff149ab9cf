#include "core/app/window/window_drop.h"

#include "core/app/window/method_channel.h"
#include "core/utils/logging/logger.h"

#include <QJSEngine>

namespace lyrette {

namespace {
MethodChannel& dropChannel() {
  return MethodChannel::named(QString::fromLatin1(WindowDrop::channelName));
}
}  // namespace

WindowDrop& WindowDrop::instance() {
  static WindowDrop* drop = new WindowDrop();  // lives for the process
  return *drop;
}

WindowDrop* WindowDrop::create(QQmlEngine*, QJSEngine*) {
  QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
  return &instance();
}

void WindowDrop::listen(std::function<void(const QString&)> receiver) {
  WindowDrop& drop = instance();
  drop._receiver = std::move(receiver);
  dropChannel().setMethodCallHandler(&drop,
                                     [&drop](const QString& method, const QVariant& argument) {
                                       drop.handle(method, argument);
                                       return QVariant();
                                     });
}

void WindowDrop::setHover(DropHover hover) {
  if (_hover == hover) return;
  _hover = hover;
  Q_EMIT hoverChanged();
}

void WindowDrop::handle(const QString& method, const QVariant& argument) {
  if (method == QLatin1String("dropped") && argument.typeId() == QMetaType::QString) {
    setHover(DropHover::landed);
    if (_receiver) _receiver(argument.toString());
    return;
  }
  if (method == QLatin1String("hover") && argument.typeId() == QMetaType::Bool) {
    if (argument.toBool()) {
      setHover(DropHover::over);
    } else if (_hover == DropHover::over) {
      setHover(DropHover::away);  // a drop that has landed stays landed
    }
    return;
  }
  logWarning(QStringLiteral("[WindowDrop] Unexpected call: %1").arg(method));
}

void WindowDropHost::hover(bool over) {
  dropChannel().sendToApp(QStringLiteral("hover"), over);
}

void WindowDropHost::dropped(const QString& text) {
  dropChannel().sendToApp(QStringLiteral("dropped"), text);
}

}  // namespace lyrette
