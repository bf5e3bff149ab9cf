#include "core/widgets/images/slot_picture.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace lyrette {

SlotPicture::SlotPicture(QQuickItem* owner, Changed changed)
    : _owner(owner), _changed(std::move(changed)), _receiver(owner) {}

void SlotPicture::set(const QString& url, double side) {
  _url = url;
  _side = side;
}

void SlotPicture::reload() {
  if (_url.isEmpty()) {
    _receiver.cancel();
    _loaded = {};
    settle({}, Null, false);
    return;
  }
  const QQuickWindow* window = _owner->window();
  const SlotImageKey key =
      SlotImage{_url, _side}.keyFor(window ? window->effectiveDevicePixelRatio() : 1.0);
  if (key == _loaded && _status != Failed) return;
  _loaded = key;
  if (auto cached = ImageLoader::instance().cached(key)) {
    settle(*cached, Ready, false);
    return;
  }
  settle({}, Loading, false);
  _receiver.load(key, [this](const QImage& picture, const QString&) {
    settle(picture, picture.isNull() ? Failed : Ready, true);
  });
}

void SlotPicture::settle(const QImage& picture, Status status, bool arrived) {
  _picture = picture;
  _status = status;
  _changed(arrived);
}

}  // namespace lyrette
