#pragma once

#include <QCoroTask>
#include <QDBusArgument>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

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
  };

  explicit PortalFileChooser(QObject* parent = nullptr);

  // The chosen file; none when the user cancelled. Throws PortalUnavailable.
  QCoro::Task<std::optional<QUrl>> openFile(Request request);

 Q_SIGNALS:
  void responded(uint response, const QVariantMap& results);

 private Q_SLOTS:
  void onResponse(uint response, const QVariantMap& results);
};

}  // namespace lyrette
