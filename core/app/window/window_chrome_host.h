#pragma once

#include <QObject>
#include <QPointer>

class QWindow;

namespace lyrette {

class MethodChannel;

// The host side of "app.lyrette/window" for one window: a frameless window whose caption
// buttons the application draws. It answers the application's calls with window operations
// and reports the caption zone whenever the window state changes.
class WindowChromeHost : public QObject {
  Q_OBJECT

 public:
  // Where this host puts the caption buttons: at the right end, as caption boxes.
  static constexpr double captionButtonWidth = 46;

  // Takes over the channel's host side for window (replacing any earlier host).
  WindowChromeHost(QWindow& window, MethodChannel& channel);
  explicit WindowChromeHost(QWindow& window);

  double lineCenter() const { return _lineCenter; }

 private:
  QVariant handle(const QString& method, const QVariant& argument);
  QVariantMap zoneMap() const;

  QPointer<QWindow> _window;
  MethodChannel& _channel;
  double _lineCenter = 0;
  bool _attached = false;
};

}  // namespace lyrette
