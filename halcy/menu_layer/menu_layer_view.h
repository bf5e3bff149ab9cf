#pragma once

#include "halcy/live/listenable.h"
#include "halcy/menu_layer/menu_blur_levels.h"
#include "halcy/menu_layer/menu_layer_frame.h"
#include "halcy/menu_layer/menu_rows_picture.h"

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QPointer>
#include <QQuickItem>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace halcy {

class HalcyGlassHost;
class HalcyMenuController;
class HalcyMenuLookCopy;
class HalcyMenuMovingShadow;

// What the layer reads from its menu's controller and what it hands back to it.
class HalcyMenuLayerHost {
 public:
  using Command = std::function<void(HalcyMenuMotion& motion, double now)>;
  virtual ~HalcyMenuLayerHost() = default;

  virtual HalcyMenuMotion* menuMotion() = 0;
  virtual const HalcyMenuAppearance& menuStyle() = 0;
  virtual bool menuSourceFadesSurface() { return true; }
  virtual bool menuRtl() { return false; }
  // The source's glyph (an icon name) shown in the button blob while the menu grows.
  virtual QString menuGlyph() { return {}; }
  // Or the source's own look: an item.
  virtual QVariant menuGlyphItem() { return {}; }
  // What assistive technology reads for the open menu: its source's label.
  virtual QString menuLabel() { return {}; }
  // The position in the overlay's coordinates and in the scene's; the controller stamps the
  // event with its clock.
  struct Pointer {
    QPointF position;
    QPointF scenePosition;
    Qt::MouseButtons buttons;
    // Microseconds on the event's own base.
    qint64 timestamp = 0;
  };
  virtual void menuPointerDown(const Pointer& pointer) = 0;
  virtual void menuPointerMove(const Pointer& pointer) = 0;
  virtual void menuPointerUp(const Pointer& pointer) = 0;
  virtual void menuPointerCancel(const Pointer& pointer) = 0;
  // Brings the motion up to the clock, runs the command at that time and delivers its events.
  virtual void menuCommand(const Command& command) = 0;
  // Asks the clock for frames.
  virtual void menuWake() = 0;
  // The rows begun before the menu opened, when the host keeps any.
  virtual HalcyMenuRowsBuild* menuRowsBuild() { return nullptr; }
  // This frame's blur of the menu's content, for whoever follows it.
  virtual void menuContentBlur(double) {}
};

// One open menu drawn in the window's overlay: the flat glass of button and menu, then the
// root card's rows clipped to the menu's shape, moved, scaled and faded as the motion says.
// Each polish takes one immutable snapshot of the motion; the scene graph only applies it,
// and the rows are drawn again only when the structure key changes.
class HalcyMenuLayerView : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A menu layer is mounted by its menu's controller.")

 public:
  explicit HalcyMenuLayerView(QQuickItem* parent = nullptr);
  ~HalcyMenuLayerView() override;

  void setHost(HalcyMenuLayerHost* host);
  // The layer of a controller's menu: it follows the controller's motion ticks.
  void setController(std::shared_ptr<HalcyMenuController> controller);
  HalcyMenuLayerHost* host() const { return _host; }
  // Fixes the brightness; a controller's layer otherwise follows its theme.
  void setDark(bool dark);
  bool dark() const { return _dark; }
  // The motion moved: a new snapshot is taken before the next frame.
  void tick();

  const std::shared_ptr<const HalcyMenuLayerFrame>& frame() const { return _frame; }
  const std::optional<HalcyMenuLayerStructure>& structure() const { return _structure; }
  // How often the rows were drawn again.
  int rebuilds() const { return _rebuilds; }
  // The rows picture as last drawn, and where its top-left is in layer coordinates now.
  const QImage& rowsImage() const { return _rows.source(); }
  // The shadow drawn while the menu moves (the glass draws the exact one once it rests).
  const HalcyMenuMovingShadow& movingShadow() const { return *_movingShadow; }
  // The copy of the source's own look over the button blob, when the source's glyph is an item.
  QQuickItem* look() const;
  // The picture drawn this frame: the rows, or the rows blurred by the content's fade.
  const QImage& shownRowsImage() const { return _shown; }
  // The sigma of that blur in the rows' own units (0: sharp).
  double shownBlur() const { return _shownLevel / 2.0; }
  QPointF contentOrigin() const;
  // The source's face as the layer draws it over the button blob (its glyph, or the picture of
  // its own look once the live copy has shown it), with a margin for the blur: sharp, and as
  // shown this frame. Empty while the live copy shows the look itself.
  const QImage& faceImage() const { return _face.source(); }
  const QImage& shownFaceImage() const { return _shownFace; }
  // The sigma of the face's blur in logical pixels (0: sharp).
  double shownFaceBlur() const { return _faceShown ? _shownFaceLevel / 2.0 : 0; }

 protected:
  void updatePolish() override;
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Painted;
  using Pointer = HalcyMenuLayerHost::Pointer;
  HalcyGlassFrame glassFrame() const;
  bool takesInput() const;
  HalcyMenuMotion* motion() const;
  void dragScroll(double y);
  void syncAccessibleRows();
  void syncFace(const HalcyMenuMotion& motion, const HalcyMenuAppearance& appearance, double dpr);
  void takeLookPicture();

  class ControllerHost;
  HalcyMenuLayerHost::Pointer pointerOf(QMouseEvent* event);

  HalcyMenuLayerHost* _host = nullptr;
  std::unique_ptr<ControllerHost> _controllerHost;
  HalcyMenuLayerHost::Pointer _lastPointer;
  bool _dark = false;
  bool _followsTheme = false;
  HalcyCounter _glassFrames;
  std::unique_ptr<HalcyGlassHost> _glass;
  HalcyMenuMovingShadow* _movingShadow = nullptr;
  std::unique_ptr<HalcyMenuLookCopy> _look;
  std::shared_ptr<const HalcyMenuLayerFrame> _frame;
  std::optional<HalcyMenuLayerStructure> _structure;
  HalcyMenuRowsPicture _picture;
  HalcyMenuBlurLevels _rows;
  bool _rowsChanged = false;
  // The rows as shown: sharp, or blurred at a sigma of level / 2.
  QImage _shown;
  int _shownLevel = 0;
  HalcyMenuDragScroll _drag;
  bool _pressed = false;
  double _rootScroll = 0;
  bool _shadowed = false;
  double _layoutHeight = 0;
  QString _glyph;
  QImage _glyphImage;
  QColor _glyphInk;
  // The face: the glyph, or the look's picture, blurred by the glyph's fade.
  HalcyMenuBlurLevels _face;
  QPointer<QQuickItem> _faceCopy;
  bool _faceIsLook = false;
  bool _faceShown = false;
  bool _faceStretches = true;
  QImage _shownFace;
  int _shownFaceLevel = -1;
  bool _faceChanged = false;
  // Taken on the render side from the look's live copy, picked up by the next polish.
  bool _wantsLookPicture = false;
  QImage _lookPicture;
  int _lookPictureTries = 0;
  int _rebuilds = 0;
  std::vector<QQuickItem*> _accessibleRows;
  std::unique_ptr<Painted> _painted;
};

// Makes menu flights carry a HalcyMenuLayerView over their controller.
void halcyInstallMenuLayer();

}  // namespace halcy
