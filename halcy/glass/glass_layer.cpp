/*
 * Turns a list of surface records into the frames of a glass host. setSurfaces parses the records
 * once into _parsed and bumps a counter; the constructor registered that counter as the frame
 * listenable, with a builder that returns _parsed, so the bump is what leads to a new frame. C++
 * controls call setBuilder with their own surfaces builder and listenable instead of going through
 * records.
 */
#include "halcy/glass/glass_layer.h"

namespace halcy {

namespace {

// Names match exactly, case included; an unknown or missing name gives a button.
HalcyGlassKind kindOf(const QString& name) {
  static const std::pair<const char*, HalcyGlassKind> kinds[] = {
      {"bar", HalcyGlassKind::bar},    {"button", HalcyGlassKind::button},
      {"knob", HalcyGlassKind::knob},  {"lens", HalcyGlassKind::lens},
      {"menu", HalcyGlassKind::menu},  {"thumb", HalcyGlassKind::thumb},
      {"track", HalcyGlassKind::track}};
  for (const auto& [key, kind] : kinds) {
    if (name == QLatin1String(key)) return kind;
  }
  return HalcyGlassKind::button;
}

// The fallback is for absent keys only: a value that is there but does not convert gives 0, so an
// opacity of "abc" is 0 and not 1.
double number(const QVariantMap& record, const char* key, double fallback = 0) {
  const QVariant value = record.value(QLatin1String(key));
  return value.isValid() ? value.toDouble() : fallback;
}

}  // namespace

HalcyGlassLayer::HalcyGlassLayer(QQuickItem* parent) : HalcyGlassHost(parent) {
  setMode(HalcyGlassMode::layer);
  setAcceptedMouseButtons(Qt::AllButtons);
  setBuilder([this] { return _parsed; }, &_recordsChanged);
}

// The records' counter goes before the host's bindings would let go of it.
HalcyGlassLayer::~HalcyGlassLayer() {
  releaseFrames();
}

void HalcyGlassLayer::setBuilder(std::function<std::vector<HalcyGlassSurface>()> surfaces,
                                 HalcyListenable* frames, HalcyListenable* glows,
                                 std::vector<QRectF> contentSlots) {
  // surfaces() is called anew for each frame built, while the slots are captured once and stay the
  // same until the next setBuilder.
  setFrames(
      [surfaces = std::move(surfaces), slots = std::move(contentSlots)] {
        return HalcyGlassFrame(surfaces(), nullptr, slots);
      },
      frames, glows);
}

HalcyGlassSurface HalcyGlassLayer::surfaceOf(const QVariantMap& record) {
  HalcyGlassSurface surface;
  surface.kind = kindOf(record.value(QStringLiteral("kind")).toString());
  surface.shape =
      HalcyRoundedRect::fromRect(QRectF(number(record, "x"), number(record, "y"),
                                        number(record, "width"), number(record, "height")),
                                 number(record, "radius"));
  surface.color = record.value(QStringLiteral("color")).value<QColor>();
  surface.opacity = number(record, "opacity", 1);
  surface.glass = record.value(QStringLiteral("glass"), true).toBool();
  surface.brightness = record.value(QStringLiteral("dark")).toBool() ? HalcyBrightness::dark
                                                                     : HalcyBrightness::light;
  // An empty list differs from an absent one: it sets the shadows to none, where an absent entry
  // leaves the surface's default.
  if (record.contains(QStringLiteral("shadows"))) {
    std::vector<HalcyBoxShadow> shadows;
    for (const QVariant& entry : record.value(QStringLiteral("shadows")).toList()) {
      const QVariantMap shadow = entry.toMap();
      shadows.push_back({shadow.value(QStringLiteral("color")).value<QColor>(),
                         {number(shadow, "x"), number(shadow, "y")},
                         number(shadow, "blur"),
                         number(shadow, "spread")});
    }
    surface.shadows = std::move(shadows);
  }
  if (record.contains(QStringLiteral("glow"))) {
    const QVariantMap glow = record.value(QStringLiteral("glow")).toMap();
    surface.glow = HalcyGlassGlow{number(glow, "opacity"),
                                  {number(glow, "x"), number(glow, "y")},
                                  number(glow, "radius"),
                                  number(glow, "spot")};
  }
  return surface;
}

void HalcyGlassLayer::setSurfaces(const QVariantList& records) {
  _records = records;
  _parsed.clear();
  for (const QVariant& record : records) _parsed.push_back(surfaceOf(record.toMap()));
  // Comes after _parsed is refilled, since a listener may build a frame from it at once.
  _recordsChanged.bump();
  Q_EMIT surfacesChanged();
}

}  // namespace halcy
