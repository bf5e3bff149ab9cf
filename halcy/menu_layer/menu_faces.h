#pragma once

#include "halcy/menu_layer/menu_layer_frame.h"
#include "halcy/menu_layer/menu_rows_picture.h"
#include "halcy/src/live/listenable.h"
#include "halcy/src/widgets/glass.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>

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
  bool shadowed = false;
};
// The button surface (when the shapes have one) and the menu surface, fused by the silhouette.
HalcyGlassFrame halcyMenuGlassFrame(const HalcyMenuShapes& shapes,
                                    const HalcyMenuAppearance& appearance,
                                    const HalcyMenuGlassLook& look);

// The picture of the rows a menu would open with, for its controller and this window.
HalcyMenuRowsPicture halcyMenuRowsPictureOf(HalcyMenuController& controller,
                                            const QQuickWindow* window);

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
  void setDark(bool dark);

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
};

}  // namespace halcy
