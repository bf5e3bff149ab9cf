#pragma once

#include "core/app/theme/app_density.h"
#include "core/app/window/window_chrome.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>

#include <optional>

namespace lyrette {

class MethodChannel;

// The window's custom chrome as the host reports it, and the calls that drive the window:
// the application's side of the "app.lyrette/window" channel.
class WindowChromeController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the start-up load or the failure screen")
  Q_PROPERTY(lyrette::WindowZone zone READ zone NOTIFY zoneChanged)

 public:
  static constexpr auto channelName = "app.lyrette/window";
  static constexpr double minWidth = 480;
  static constexpr double minHeight = 360;

  // Over the window channel; the zone starts empty and nothing is sent before attach.
  explicit WindowChromeController(QObject* parent = nullptr);
  WindowChromeController(MethodChannel& channel, QObject* parent = nullptr);

  const WindowZone& zone() const { return _zone; }
  std::optional<double> lineCenter() const { return _lineCenter; }

  // Takes over the host's calls, tells the host the strip's geometry and takes its zone.
  QCoro::Task<> attach(double lineCenter);
  // Moves the title line; a centre already placed is not sent again.
  Q_INVOKABLE void placeLine(double center);
  Q_INVOKABLE void press(lyrette::WindowChromeEnums::WindowButton button);
  // The host toggles between maximised and restored.
  Q_INVOKABLE void toggleMaximize();
  Q_INVOKABLE void showSystemMenu();
  // The host moves the window with the pointer that is down.
  Q_INVOKABLE void startDrag();

 Q_SIGNALS:
  void zoneChanged();

 private:
  void setZone(WindowZone zone);
  void send(const QString& method, const QVariant& argument = {});
  QCoro::Task<> _send(QString method, QVariant argument);

  MethodChannel& _channel;
  WindowZone _zone;
  std::optional<double> _lineCenter;
};

// Attaches with the title line centred for the density: half its tap zone plus 8.
QCoro::Task<> attachWindowChrome(WindowChromeController& controller, AppDensity density);
double titleLineCenter(AppDensity density);

}  // namespace lyrette
