#pragma once

#include "slot_picture.h"

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>

namespace lyrette {

// Draws picture into box, covering it (or fitted inside it with contain) and clipped to a
// rounded rectangle of radius (a circle at half the side).
void paintRoundPicture(QPainter* painter, const QImage& picture, const QRectF& box, double radius,
                       bool contain = false);

// A remote picture in its slot, clipped to a rounded rectangle (a circle at radius side / 2),
// through the app's image loader. Painted, so the clip is smooth on every scene graph.
// status follows Image.status: 0 null, 1 ready, 2 loading, 3 error.
class RoundSlotImage : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
  Q_PROPERTY(double side READ side WRITE setSide NOTIFY sideChanged)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
  // Fit the whole picture in the square (Image.PreserveAspectFit) instead of covering it.
  Q_PROPERTY(bool contain READ contain WRITE setContain NOTIFY radiusChanged)
  Q_PROPERTY(int status READ status NOTIFY statusChanged)

 public:
  explicit RoundSlotImage(QQuickItem* parent = nullptr);

  QString url() const { return _url; }
  void setUrl(const QString& url);
  double side() const { return _side; }
  void setSide(double side);
  double radius() const { return _radius; }
  void setRadius(double radius);
  bool contain() const { return _contain; }
  void setContain(bool contain);
  int status() const { return _picture.status(); }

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

  QString _url;
  double _side = 40;
  double _radius = 20;
  bool _contain = false;
  int _shownStatus = SlotPicture::Null;
  SlotPicture _picture{this, [this](bool) {
                         if (_picture.status() != _shownStatus) {
                           _shownStatus = _picture.status();
                           Q_EMIT statusChanged();
                         }
                         update();
                       }};
};

}  // namespace lyrette
