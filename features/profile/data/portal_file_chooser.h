#pragma once

#include "core/utils/app_clock.h"

#include <QCoroTask>
#include <QDBusArgument>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <optional>
#include <stdexcept>

class QWindow;

namespace lyrette {

// The portal could not be asked (none on the bus, no file chooser, a refused call): the caller
// shows a dialog of its own instead.
class PortalUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One file through the desktop's own file chooser, the XDG desktop portal's FileChooser on the
// session bus, as the desktop's other programs ask for theirs.
class PortalFileChooser : public QObject {
  Q_OBJECT

 public:
  struct Request {
    QString title;
    // The filter's name and its glob patterns ("*.jpg").
    QString filterName;
    QStringList patterns;
    // Where the chooser starts; none: its own choice.
    QString folder;
    // The window the chooser is modal to, as the portal names it ("x11:<id>"); none: no parent.
    QString parentWindow;
  };

  // How long a chooser may stay without an answer before its request is closed.
  static constexpr std::chrono::minutes kPatience{5};

  explicit PortalFileChooser(QObject* parent = nullptr, Clock& clock = Clock::system());

  // The chosen file; none when the user cancelled, or when the portal did not answer within
  // kPatience (after which this chooser is unavailable: the caller shows its own dialog).
  // Throws PortalUnavailable.
  QCoro::Task<std::optional<QUrl>> openFile(Request request);

  // The portal's handle of window: "x11:<id in hex>" on X11; none elsewhere (Qt 6.4 cannot
  // export a Wayland surface for another program to name).
  static QString parentWindowOf(QWindow* window);

 Q_SIGNALS:
  void responded(uint response, const QVariantMap& results);

 private Q_SLOTS:
  void onResponse(uint response, const QVariantMap& results);

 private:
  Clock& _clock;
  // A request went unanswered: the portal is not asked again.
  bool _unresponsive = false;
};

}  // namespace lyrette
