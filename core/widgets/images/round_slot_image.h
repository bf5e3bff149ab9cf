#pragma once

#include "image_loader.h"

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>

namespace lyrette {

// A remote picture in its slot, clipped to a rounded square (a circle at radius side / 2),
// through the app's image loader. Painted, so the clip is smooth on every scene graph.
// status follows Image.status: 0 null, 1 ready, 2 loading, 3 error.
class RoundSlotImage : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
  Q_PROPERTY(double side READ side WRITE setSide NOTIFY sideChanged)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
  Q_PROPERTY(int status READ status NOTIFY statusChanged)

 public:
  explicit RoundSlotImage(QQuickItem* parent = nullptr);

  QString url() const { return _url; }
  void setUrl(const QString& url);
  double side() const { return _side; }
  void setSide(double side);
  double radius() const { return _radius; }
  void setRadius(double radius);
  int status() const { return _status; }

  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void urlChanged();
  void sideChanged();
  void radiusChanged();
  void statusChanged();

 protected:
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void reload();
  void setStatus(int status);

  QString _url;
  double _side = 40;
  double _radius = 20;
  int _status = 0;
  QImage _image;
  SlotImageKey _loaded;
  ImageReceiver _receiver{this};
};

}  // namespace lyrette
