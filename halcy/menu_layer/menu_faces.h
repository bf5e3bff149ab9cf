#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/live/listenable.h"
#include "halcy/menu_layer/menu_layer_frame.h"
#include "halcy/menu_layer/menu_rows_picture.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>

#include <map>
#include <memory>

namespace halcy {

class HalcyGlassHost;
class HalcyMenuController;

// How a menu's two glass surfaces are drawn this frame.
struct HalcyMenuGlassLook {
  // The source fades its own surface: both surfaces fade in while its glyph fades out.
  bool fadesSurface = true;
  HalcyBrightness brightness = HalcyBrightness::light;
  std::optional<double> blur;
  std::optional<HalcyGlassGlow> glow;
  // The surfaces cast the appearance's shadow (flat glass). Without it they carry none of
  // their own, and liquid glass casts its button and menu shadow under the body.
  bool shadowed = false;
};
// The menu's shadow on flat glass, as a raised card's: soft and a little below.
HalcyBoxShadow halcyMenuShadow(const HalcyMenuAppearance& appearance);
// The button surface (when the shapes have one) and the menu surface, fused by the silhouette.
HalcyGlassFrame halcyMenuGlassFrame(const HalcyMenuShapes& shapes,
                                    const HalcyMenuAppearance& appearance,
                                    const HalcyMenuGlassLook& look);

// The picture of the rows a menu would open with, for its controller and this window.
HalcyMenuRowsPicture halcyMenuRowsPictureOf(HalcyMenuController& controller,
                                            const QQuickWindow* window);

// A live copy of the source's own look (an item the source hides while its menu is out), drawn
// by a menu view in the button blob: centred in it and scaled with it.
class HalcyMenuLookCopy {
 public:
  // Follows the glyph when it is an item; none otherwise.
  void follow(QQuickItem* owner, const QVariant& glyph);
  void place(const QRectF& buttonRect, double scale, double opacity);
  QQuickItem* copy() const { return _copy; }

 private:
  QPointer<QQuickItem> _item;
  QPointer<QQuickItem> _copy;
};

// The first rows of a menu about to open, drawn offstage a few at a time into its controller's
// rows build as the controller asks (six more per frame of the press), so that the open menu's
// first frame finds them drawn. It shows nothing itself.
class HalcyMenuPrebuiltRows : public QQuickItem {
  Q_OBJECT

 public:
  HalcyMenuPrebuiltRows(std::shared_ptr<HalcyMenuController> controller, QQuickItem* parent);
  ~HalcyMenuPrebuiltRows() override;

  // Elements drawn so far.
  int painted() const;

 protected:
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void build();

  std::shared_ptr<HalcyMenuController> _controller;
  HalcyListenerId _request{};
};

// What a source shows in its own place while its menu lands after the flight has ended: the
// button and menu glass shrinking back into it, following the controller's motion frame by
// frame, with the glyph on top neither faded nor stretched.
class HalcyMenuLandingFace : public QQuickItem {
  Q_OBJECT

 public:
  HalcyMenuLandingFace(std::shared_ptr<HalcyMenuController> controller, QQuickItem* parent);
  ~HalcyMenuLandingFace() override;

  const HalcyMenuShapes& shapes() const { return _shapes; }
  // The copy of the source's own look, when the glyph is one.
  QQuickItem* look() const { return _look.copy(); }

 protected:
  void updatePolish() override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  HalcyGlassFrame glassFrame() const;

  std::shared_ptr<HalcyMenuController> _controller;
  std::unique_ptr<HalcyGlassHost> _glass;
  HalcyCounter _frames;
  HalcyListenerId _ticks{};
  HalcyMenuShapes _shapes;
  HalcyMenuShiftedOutline _outline;
  std::shared_ptr<const HalcyMenuAppearance> _style;
  bool _dark = false;
  bool _hasShapes = false;
  QString _glyph;
  QImage _glyphImage;
  bool _glyphChanged = false;
  HalcyMenuLookCopy _look;
};

// The shadow of a moving menu: one rounded rect's shadow blurred once per radius level and
// colour, drawn as eight pieces stretched along the menu's edges each frame (the blur of the exact
// fused outline is made only once the menu rests). The inside of the shape stays clear.
struct HalcyMenuShadowSprite {
  // The corner radius it was made for, and how far the shadow reaches past the shape.
  double radius = 0;
  double pad = 0;
  QImage image;
};
// The radius levels sprites are made for: the smallest level that is not below the radius.
double halcyMenuShadowLevel(double radius);
HalcyMenuShadowSprite halcyMenuShadowSprite(double radius, const HalcyBoxShadow& shadow,
                                            double dpr);

// One stretched piece: where it goes (logical) and what of the sprite it shows (its pixels).
struct HalcyMenuShadowPiece {
  QRectF target;
  QRectF source;
  bool operator==(const HalcyMenuShadowPiece&) const = default;
};
// The four corners and four edges of the sprite around a shape's bounds; corners shrink
// together where the shape is too small for them.
std::vector<HalcyMenuShadowPiece> halcyMenuShadowPieces(const QRectF& shape,
                                                        const HalcyMenuShadowSprite& sprite);

class HalcyMenuMovingShadow : public QQuickItem {
  Q_OBJECT

 public:
  explicit HalcyMenuMovingShadow(QQuickItem* parent);
  ~HalcyMenuMovingShadow() override;

  // Shows the shadow of the shape at this opacity; none hides it.
  void show(const std::optional<HalcyRoundedRect>& shape, double opacity,
            const HalcyBoxShadow& shadow);
  bool shown() const { return _shape.has_value(); }
  const HalcyMenuShadowSprite& sprite() const { return _sprite; }

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

 private:
  std::optional<HalcyRoundedRect> _shape;
  double _opacity = 1;
  HalcyBoxShadow _shadow;
  HalcyMenuShadowSprite _sprite;
  // Each level is blurred once per shadow and pixel ratio.
  std::map<double, HalcyMenuShadowSprite> _sprites;
  bool _spriteChanged = false;
};

}  // namespace halcy
