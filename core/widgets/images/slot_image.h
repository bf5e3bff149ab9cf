#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace lyrette {

// A picture is decoded only as large as the square it fills on this screen (its slot):
// the shorter side lands on the slot, the longer keeps the proportion, smaller pictures stay.
QSize fitToSlot(int width, int height, int slotPixels);
// The slot's side in physical pixels: rounded up, at least 1; a ratio of 0 counts as 1.
int slotPixelsOf(double side, double devicePixelRatio);

// What the loader's cache and the image URL are keyed by: the inner source's key (the
// picture's URL) and the slot in physical pixels.
struct SlotImageKey {
  QString innerKey;
  int pixels = 1;

  bool operator==(const SlotImageKey&) const = default;
};
std::size_t qHash(const SlotImageKey& key, std::size_t seed = 0);

// An image source of a picture's URL in a slot of `side` logical pixels.
struct SlotImage {
  QString inner;
  double side = 0;

  SlotImageKey keyFor(double devicePixelRatio) const;
  // "SlotImage(<inner>, side: <side>)"
  QString toString() const;
  bool operator==(const SlotImage&) const = default;
};
std::size_t qHash(const SlotImage& image, std::size_t seed = 0);

namespace SlotImageUrl {
// The provider's id within "image://slot/": "<pixels>/<the URL in base64url>", so that no
// character of the picture's URL is read as part of the image URL.
inline constexpr auto providerId = "slot";
QUrl of(const SlotImageKey& key);
QString idOf(const SlotImageKey& key);
// The key an id names, or none for an id the loader did not make.
std::optional<SlotImageKey> keyOf(const QString& id);
}  // namespace SlotImageUrl

// Registers the app's one image loader on an engine (once; later calls do nothing).
void installImageLoader(QQmlEngine& engine);

// What QML asks of slot images: `SlotImages.source(url, side, Screen.devicePixelRatio)`.
// Creating it installs the loader on its engine, so every view that shows a remote picture
// has it whichever engine it runs in.
class SlotImages : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static SlotImages* create(QQmlEngine* engine, QJSEngine*);

  // The image URL of the picture in its slot; empty (nothing to load) for an empty URL.
  Q_INVOKABLE QUrl source(const QString& url, double side, double devicePixelRatio) const;
  Q_INVOKABLE int pixelsOf(double side, double devicePixelRatio) const;

 private:
  // Not default-constructible, so that the engine makes it through create.
  SlotImages() = default;
};

}  // namespace lyrette
