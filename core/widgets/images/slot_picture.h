#pragma once

#include "core/widgets/images/image_loader.h"

#include <QImage>
#include <QString>

#include <functional>

class QQuickItem;

namespace lyrette {

// The picture a painted item shows in a square slot, through the image loader: nothing for an
// empty URL, the decoded picture at once when the cache holds it, else loading until it comes
// (or fails). changed hears every change, and whether the picture has just arrived from a load
// (rather than from the cache). Keep it as a member of the item it paints in.
class SlotPicture {
 public:
  // The status as Image.status gives it.
  enum Status { Null = 0, Ready = 1, Loading = 2, Failed = 3 };
  using Changed = std::function<void(bool arrived)>;

  SlotPicture(QQuickItem* owner, Changed changed);

  // What to show and its side in logical pixels; the load starts with reload.
  void set(const QString& url, double side);
  // Loads for the owner's screen (at its density), unless that picture is already there.
  void reload();
  const QImage& picture() const { return _picture; }
  Status status() const { return _status; }

 private:
  void settle(const QImage& picture, Status status, bool arrived);

  QQuickItem* _owner;
  Changed _changed;
  QString _url;
  double _side = 0;
  QImage _picture;
  Status _status = Null;
  SlotImageKey _loaded;
  ImageReceiver _receiver;
};

}  // namespace lyrette
