#include "halcy/live/live_views.h"

#include <QMouseEvent>
#include <QQuickWindow>
#include <QSGRectangleNode>
#include <QTouchEvent>

namespace halcy {

HalcyLiveConstraints halcyLiveCenterConstraints(const QRectF& rect,
                                                std::optional<QSizeF> fixedSize) {
  if (fixedSize && rect.width() >= fixedSize->width() && rect.height() >= fixedSize->height()) {
    return {*fixedSize};
  }
  return {rect.size()};
}

HalcyLiveCenter::HalcyLiveCenter(QQuickItem* parent) : HalcyLiveItem(parent) {}

void HalcyLiveCenter::bind(HalcyListenable* sync, std::function<QRectF()> rect) {
  _binding.bindLive(sync, [this, rect = std::move(rect)] { setRect(rect()); });
}

QQuickItem* HalcyLiveCenter::child() const {
  const QList<QQuickItem*> children = childItems();
  return children.isEmpty() ? nullptr : children.first();
}

void HalcyLiveCenter::setRect(const QRectF& rect) {
  if (rect == _rect) return;
  _rect = rect;
  const HalcyLiveConstraints constraints = halcyLiveCenterConstraints(rect, _fixedSize);
  if ((_lastConstraints && *_lastConstraints == constraints) || holds()) {
    placeChild();
    return;
  }
  requestRelayout();
}

void HalcyLiveCenter::setFixedSize(std::optional<QSizeF> fixedSize) {
  if (fixedSize == _fixedSize) return;
  _fixedSize = fixedSize;
  requestRelayout();
}

void HalcyLiveCenter::updatePolish() {
  HalcyLiveItem::updatePolish();
  QQuickItem* content = child();
  const HalcyLiveConstraints constraints = _lastConstraints && holds()
                                               ? *_lastConstraints
                                               : halcyLiveCenterConstraints(_rect, _fixedSize);
  _lastConstraints = constraints;
  if (!content) return;
  // A child without an implicit size takes the most it is allowed.
  const QSizeF implicit(content->implicitWidth(), content->implicitHeight());
  const double w = implicit.width() > 0 ? std::min(implicit.width(), constraints.maximum.width())
                                        : constraints.maximum.width();
  const double h = implicit.height() > 0 ? std::min(implicit.height(), constraints.maximum.height())
                                         : constraints.maximum.height();
  content->setSize(QSizeF(std::max(0.0, w), std::max(0.0, h)));
  placeChild();
}

void HalcyLiveCenter::placeChild() {
  QQuickItem* content = child();
  if (!content) return;
  const QPointF centring((_rect.width() - content->width()) / 2,
                         (_rect.height() - content->height()) / 2);
  content->setPosition(_rect.topLeft() + centring);
}

HalcyLiveWindowFrame::HalcyLiveWindowFrame(QQuickItem* parent) : QQuickItem(parent) {
  setClip(true);
}

void HalcyLiveWindowFrame::setPaintClips(bool clips) {
  if (clips == _paintClips) return;
  _paintClips = clips;
  // The clip node reads the clip rectangle again only when the clip is set anew.
  setClip(false);
  setClip(true);
}

QRectF HalcyLiveWindowFrame::clipRect() const {
  if (_paintClips) return QQuickItem::clipRect();
  // Far beyond any window: the children paint as if unclipped.
  constexpr double kFar = 1 << 20;
  return QRectF(-kFar, -kFar, 2 * kFar, 2 * kFar);
}

HalcyLiveWindow::HalcyLiveWindow(QQuickItem* parent)
    : HalcyLiveItem(parent), _frame(new HalcyLiveWindowFrame(this)) {}

void HalcyLiveWindow::bind(HalcyListenable* sync, std::function<QRectF()> window,
                           std::function<bool()> clips) {
  _binding.bindLive(sync, [this, window = std::move(window), clips = std::move(clips)] {
    follow(window(), clips());
  });
}

void HalcyLiveWindow::follow(const QRectF& window, bool clips) {
  if (window == _window && clips == _clips) return;
  const bool cornerMoved = window.topLeft() != _window.topLeft();
  _window = window;
  _clips = clips;
  if (cornerMoved) ++_cornerMoves;
  layoutFrame();
}

void HalcyLiveWindow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  HalcyLiveItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.size() != oldGeometry.size()) layoutFrame();
}

void HalcyLiveWindow::layoutFrame() {
  // The frame sits on the window so that its clip is the window; the content keeps the
  // window's full size and is drawn shifted by the window's top-left.
  _frame->setPosition(_window.topLeft());
  _frame->setSize(_window.size());
  _frame->setPaintClips(_clips);
  for (QQuickItem* content : _frame->childItems()) content->setSize(size());
}

HalcyLiveTransform::HalcyLiveTransform(QObject* parent) : QQuickTransform(parent) {}

HalcyLiveTransform::~HalcyLiveTransform() = default;

void HalcyLiveTransform::bind(HalcyListenable* listenable, std::function<void(QMatrix4x4&)> write,
                              std::function<QMatrix4x4()> builder) {
  _binding.bindLive(listenable, [this, write = std::move(write), builder = std::move(builder)] {
    if (builder) {
      setMatrix(builder());
      return;
    }
    _scratch.setToIdentity();
    if (write) write(_scratch);
    setMatrix(_scratch);
  });
}

void HalcyLiveTransform::attachTo(QQuickItem* item) {
  _item = item;
  appendToItem(item);
  connect(item, &QQuickItem::windowChanged, this,
          [this](QQuickWindow* window) { _binding.setAttached(window != nullptr); });
  // An aligned transform moves with the item's size.
  auto resized = [this] {
    if (_alignment) update();
  };
  connect(item, &QQuickItem::widthChanged, this, resized);
  connect(item, &QQuickItem::heightChanged, this, resized);
  _binding.setAttached(item->window() != nullptr);
}

void HalcyLiveTransform::setMatrix(const QMatrix4x4& matrix) {
  if (matrix == _matrix) return;
  _matrix = matrix;
  ++_updates;
  update();
}

void HalcyLiveTransform::setAlignment(std::optional<QPointF> alignment) {
  if (alignment == _alignment) return;
  _alignment = alignment;
  ++_updates;
  update();
}

void HalcyLiveTransform::applyTo(QMatrix4x4* matrix) const {
  if (!_alignment || !_item) {
    *matrix *= _matrix;
    return;
  }
  const QPointF origin(_item->width() * _alignment->x(), _item->height() * _alignment->y());
  matrix->translate(origin.x(), origin.y());
  *matrix *= _matrix;
  matrix->translate(-origin.x(), -origin.y());
}

HalcyLiveColoredBox::HalcyLiveColoredBox(QQuickItem* parent) : HalcyLiveItem(parent) {
  setFlag(ItemHasContents);
  setAcceptedMouseButtons(Qt::AllButtons);
  setAcceptTouchEvents(true);
}

void HalcyLiveColoredBox::bind(HalcyListenable* listenable, std::function<QColor()> color) {
  _binding.bindLive(listenable, [this, color = std::move(color)] { setColor(color()); });
}

void HalcyLiveColoredBox::setColor(const QColor& color) {
  if (color == _color) return;
  _color = color;
  requestRepaint();
}

bool HalcyLiveColoredBox::paintsFill() const {
  return width() > 0 && height() > 0 && _color.alpha() > 0;
}

QSGNode* HalcyLiveColoredBox::updatePaintNode(QSGNode* node, UpdatePaintNodeData*) {
  ++_paints;
  if (!paintsFill()) {
    delete node;
    return nullptr;
  }
  auto* rectangle = static_cast<QSGRectangleNode*>(node);
  if (!rectangle) rectangle = window()->createRectangleNode();
  rectangle->setRect(boundingRect());
  rectangle->setColor(_color);
  return rectangle;
}

// Opaque to hits: a press anywhere inside stops here (the scrim's tap handler sits above).
void HalcyLiveColoredBox::mousePressEvent(QMouseEvent* event) {
  event->accept();
}

void HalcyLiveColoredBox::touchEvent(QTouchEvent* event) {
  event->accept();
}

}  // namespace halcy
