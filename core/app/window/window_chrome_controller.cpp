#include "core/app/window/window_chrome_controller.h"

#include "core/app/window/method_channel.h"
#include "core/utils/async/detach.h"
#include "core/utils/logging/logger.h"

#include <QPointer>

namespace lyrette {

WindowChromeController::WindowChromeController(QObject* parent)
    : WindowChromeController(MethodChannel::named(QString::fromLatin1(channelName)), parent) {}

WindowChromeController::WindowChromeController(MethodChannel& channel, QObject* parent)
    : QObject(parent), _channel(channel) {}

void WindowChromeController::setZone(WindowZone zone) {
  if (zone == _zone) return;
  _zone = std::move(zone);
  Q_EMIT zoneChanged();
}

QCoro::Task<> WindowChromeController::attach(double lineCenter) {
  QPointer<WindowChromeController> self(this);
  _lineCenter = lineCenter;
  // The controller attached last receives the zones.
  _channel.setMethodCallHandler(this, [this](const QString& method, const QVariant& argument) {
    if (method == QLatin1String("zone")) setZone(WindowZone::fromMap(argument));
    return QVariant();
  });
  const QString method = QStringLiteral("attach");
  const QVariantMap geometry{{QStringLiteral("band"), WindowChrome::band},
                             {QStringLiteral("lineCenter"), lineCenter},
                             {QStringLiteral("minWidth"), minWidth},
                             {QStringLiteral("minHeight"), minHeight}};
  QVariant answer;
  try {
    answer = co_await _channel.invokeMethod(method, geometry);
  } catch (const MissingHostError&) {
    co_return;  // no native chrome here: the zone stays empty
  } catch (const PlatformChannelError& error) {
    logWarning(
        QStringLiteral("Window chrome zone unavailable: %1").arg(QString::fromUtf8(error.what())),
        QString());
    co_return;
  }
  if (self) setZone(WindowZone::fromMap(answer));
}

void WindowChromeController::placeLine(double center) {
  if (_lineCenter == center) return;
  _lineCenter = center;
  send(QStringLiteral("line"), QVariantMap{{QStringLiteral("center"), center}});
}

void WindowChromeController::press(WindowButton button) {
  send(WindowButtons::name(button));
}

void WindowChromeController::toggleMaximize() {
  send(QStringLiteral("maximize"));
}

void WindowChromeController::showSystemMenu() {
  send(QStringLiteral("systemMenu"));
}

void WindowChromeController::startDrag() {
  send(QStringLiteral("startDrag"));
}

void WindowChromeController::send(const QString& method, const QVariant& argument) {
  detach(_send(method, argument));
}

QCoro::Task<> WindowChromeController::_send(QString method, QVariant argument) {
  try {
    co_await _channel.invokeMethod(method, argument);
  } catch (const MissingHostError&) {
  } catch (const PlatformChannelError& error) {
    logWarning(QStringLiteral("Window chrome \"%1\" failed: %2")
                   .arg(method, QString::fromUtf8(error.what())),
               QString());
  }
}

double titleLineCenter(AppDensity density) {
  return AppDensities::tapZone(density) / 2 + 8;
}

QCoro::Task<> attachWindowChrome(WindowChromeController& controller, AppDensity density) {
  return controller.attach(titleLineCenter(density));
}

}  // namespace lyrette
