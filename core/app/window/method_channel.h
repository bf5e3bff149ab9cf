#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>

namespace lyrette {

// The host failed to carry out a call (it answered with an error).
class PlatformChannelError : public std::runtime_error {
 public:
  PlatformChannelError(QString code, QString message);
  const QString& code() const { return _code; }

 private:
  QString _code;
};

// Nobody on the host side listens on the channel (a platform without that host feature).
class MissingHostError : public std::runtime_error {
 public:
  explicit MissingHostError(const QString& channel);
};

// A named, process-wide message channel between the application and its host (the part of the
// process that speaks to the window system). Calls go both ways as a method name and one
// argument; values are plain QVariants (maps, lists, numbers, texts, booleans).
class MethodChannel : public QObject {
  Q_OBJECT

 public:
  // Answers one call; may throw PlatformChannelError.
  using Handler = std::function<QVariant(const QString& method, const QVariant& argument)>;

  // The channel of that name; the same object for the whole process.
  static MethodChannel& named(const QString& name);

  const QString& name() const { return _name; }

  // Application to host. Throws MissingHostError when no host listens and whatever the host
  // throws. The answer arrives as a later event, as a real host's would.
  QCoro::Task<QVariant> invokeMethod(QString method, QVariant argument = {});
  // Host to application: delivered to the application's handler, if any (a later event).
  void sendToApp(const QString& method, const QVariant& argument = {});

  // The one application-side handler, replacing any earlier; it goes with its context.
  void setMethodCallHandler(QObject* context, Handler handler);
  // The one host-side handler, replacing any earlier; it goes with its context.
  void setHostHandler(QObject* context, Handler handler);
  bool hasHost() const { return _hostContext && _hostHandler; }

 private:
  explicit MethodChannel(QString name);

  QString _name;
  QPointer<QObject> _appContext;
  Handler _appHandler;
  QPointer<QObject> _hostContext;
  Handler _hostHandler;
};

}  // namespace lyrette
