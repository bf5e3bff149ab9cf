#pragma once

#include "halcy/glass/glass_host.h"
#include "halcy/live/listenable.h"

#include <QtQml/qqmlregistration.h>
#include <QVariantList>

namespace halcy {

// The common way in for glass made of a list of surfaces: a host in layer mode whose frames
// hold the surfaces and the content slots. C++ controls hand it a surfaces builder and their
// own frame listenable; QML gives it the surfaces as a list of records (see setSurfaces).
class HalcyGlassLayer : public HalcyGlassHost {
  Q_OBJECT
  QML_NAMED_ELEMENT(HalcyGlassLayer)
  Q_PROPERTY(QVariantList surfaces READ surfaces WRITE setSurfaces NOTIFY surfacesChanged)

 public:
  explicit HalcyGlassLayer(QQuickItem* parent = nullptr);
  ~HalcyGlassLayer() override;

  void setBuilder(std::function<std::vector<HalcyGlassSurface>()> surfaces, HalcyListenable* frames,
                  HalcyListenable* glows = nullptr, std::vector<QRectF> contentSlots = {});

  QVariantList surfaces() const { return _records; }
  // Each record: kind ("bar", "button", ...), x, y, width, height, radius, color, opacity,
  // glass, dark, shadows (a list of {color, x, y, blur, spread}) and glow ({opacity, x, y,
  // radius, spot}); absent entries keep the surface's defaults.
  void setSurfaces(const QVariantList& records);

  static HalcyGlassSurface surfaceOf(const QVariantMap& record);

 Q_SIGNALS:
  void surfacesChanged();

 private:
  QVariantList _records;
  std::vector<HalcyGlassSurface> _parsed;
  HalcyCounter _recordsChanged;
};

}  // namespace halcy
