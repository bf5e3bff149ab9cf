#pragma once

#include "core/widgets/images/image_loader.h"

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QImage>
#include <QQuickItem>
#include <QString>

#include <functional>
#include <memory>

namespace lyrette {

// A cover's soft coloured glow: the picture blurred (Gaussian, decal edges) far beyond its
// box. The blur runs once per picture, on a copy a quarter of the slot's side, off the UI thread,
// and is cached; the item only draws the cached image, so it costs a textured quad per frame on
// every scene graph. A picture made here (a photo just cropped) glows from its own bytes, decoded
// off the UI thread at the slot's size with the image loader's caps, until its address serves it.
class ArtLight : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  // The cover's address, loaded through the app's image loader; empty shows nothing.
  Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY sourceChanged)
  // The picture's own encoded bytes; when set they glow instead of the address.
  Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY sourceChanged)
  // The slot the picture is decoded for, in logical pixels (the cover's own, so both share
  // one decoded picture).
  Q_PROPERTY(double slot READ slot WRITE setSlot NOTIFY sourceChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

 public:
  static constexpr double sigma = 32.5;
  // The side, in pixels, of the copy that is blurred.
  static constexpr int kWork = 20;

  // A blurred picture and how far, in parts of the box's side, it reaches past each edge.
  struct Glow {
    QImage image;
    double reach = 0;
  };

  explicit ArtLight(QQuickItem* parent = nullptr);

  QString url() const { return _url; }
  void setUrl(const QString& url);
  QByteArray bytes() const { return _bytes; }
  void setBytes(const QByteArray& bytes);
  double slot() const { return _slot; }
  void setSlot(double slot);
  bool ready() const { return _glow != nullptr; }

  // The glow of a picture shown in a square box of `side`: a centred square crop, shrunk to
  // `work` pixels, blurred by sigma scaled alike on a transparent margin of three sigmas.
  static Glow glowOf(const QImage& picture, double side, int work);
  // The same glow from encoded bytes decoded for a slot of slotPixels; a null image for bytes
  // that are no picture or whose picture is past the image loader's decode cap.
  static Glow glowOfBytes(const QByteArray& bytes, double side, int slotPixels);

 Q_SIGNALS:
  void sourceChanged();
  void readyChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void componentComplete() override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void load();
  // Runs glow on a worker thread, caches a glow it made under cacheKey and takes it unless a
  // newer source came meanwhile; a null glow shows nothing and is not kept.
  void blurOffThread(std::function<Glow()> glow, const QString& cacheKey);
  void take(std::shared_ptr<const Glow> glow);

  QString _url;
  QByteArray _bytes;
  double _slot = 80;
  std::shared_ptr<const Glow> _glow;
  bool _textureDirty = false;
  int _generation = 0;
  ImageReceiver _receiver{this};
};

}  // namespace lyrette
