#include "core/app/window/window_chrome_host.h"

#include "core/app/window/method_channel.h"
#include "core/app/window/window_chrome.h"
#include "core/app/window/window_chrome_controller.h"

#include <QWindow>

#include <cmath>

namespace lyrette {

WindowChromeHost::WindowChromeHost(QWindow& window)
    : WindowChromeHost(
          window, MethodChannel::named(QString::fromLatin1(WindowChromeController::channelName))) {}

WindowChromeHost::WindowChromeHost(QWindow& window, MethodChannel& channel)
    : QObject(&window), _window(&window), _channel(channel) {
  _channel.setHostHandler(this, [this](const QString& method, const QVariant& argument) {
    return handle(method, argument);
  });
  connect(&window, &QWindow::windowStateChanged, this, [this] {
    if (_attached) _channel.sendToApp(QStringLiteral("zone"), zoneMap());
  });
}

QVariantMap WindowChromeHost::zoneMap() const {
  WindowZone zone;
  WindowZoneEdge trailing;
  trailing.buttons = {WindowButton::minimize, WindowButton::maximize, WindowButton::close};
  trailing.grammar = WindowButtonGrammar::caption;
  trailing.buttonSize = captionButtonWidth;
  trailing.width = captionButtonWidth * trailing.buttons.size();
  zone.trailing = trailing;
  zone.maximized = _window && (_window->windowStates() & Qt::WindowMaximized);
  return zone.toMap();
}

QVariant WindowChromeHost::handle(const QString& method, const QVariant& argument) {
  if (!_window)
    throw PlatformChannelError(QStringLiteral("gone"), QStringLiteral("the window is closed"));
  const QVariantMap arguments = argument.toMap();
  if (method == QLatin1String("attach")) {
    _attached = true;
    _lineCenter = arguments.value(QStringLiteral("lineCenter")).toDouble();
    _window->setFlags(_window->flags() | Qt::Window | Qt::FramelessWindowHint);
    _window->setMinimumSize(QSize(
        static_cast<int>(std::ceil(arguments.value(QStringLiteral("minWidth")).toDouble())),
        static_cast<int>(std::ceil(arguments.value(QStringLiteral("minHeight")).toDouble()))));
    return zoneMap();
  }
  if (method == QLatin1String("line")) {
    _lineCenter = arguments.value(QStringLiteral("center")).toDouble();
  } else if (method == QLatin1String("close")) {
    _window->close();
  } else if (method == QLatin1String("minimize")) {
    _window->showMinimized();
  } else if (method == QLatin1String("maximize")) {
    if (_window->windowStates() & Qt::WindowMaximized) {
      _window->showNormal();
    } else {
      _window->showMaximized();
    }
  } else if (method == QLatin1String("systemMenu")) {
    // Qt offers no way to open the window manager's menu of a frameless window.
    throw PlatformChannelError(
        QStringLiteral("unavailable"),
        QStringLiteral("this window system shows no window menu on request"));
  } else if (method == QLatin1String("startDrag")) {
    if (!_window->startSystemMove()) {
      throw PlatformChannelError(QStringLiteral("unavailable"),
                                 QStringLiteral("the window system refused to move the window"));
    }
  }
  return {};
}

}  // namespace lyrette
