#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QTcpServer>

namespace lyrette {

// Pictures for the gallery's held images and avatars, served on 127.0.0.1 so that they come
// through the app's own image loader: "/cover.png" and "/face.png" answer with a drawn
// picture, "/missing.png" with 404, and "/pending.png" never answers.
class GalleryPictures : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit GalleryPictures(QObject* parent = nullptr);
  Q_INVOKABLE QString url(const QString& name) const;

 private:
  void answer(QTcpSocket* socket);

  QTcpServer _server;
};

}  // namespace lyrette
