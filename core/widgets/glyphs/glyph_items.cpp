#include "core/widgets/glyphs/glyph_items.h"

#include "core/widgets/glyphs/vibe_glyph.h"
#include "halcy/motion/pointer_clock_io.h"

#include <QPainter>

namespace lyrette {

GlyphItem::GlyphItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void GlyphItem::paint(QPainter* painter) {
  paintGlyph(*painter, drawing(), glyphBox(), ink());
}

void GlyphItem::repaint() {
  ++_repaints;
  update();
}

// --- ReactionFeedback ---

ReactionFeedback::ReactionFeedback(QQuickItem* parent)
    : QQuickItem(parent),
      _ticker([this](halcy::HalcyMicros elapsed, halcy::HalcyMicros) { tick(elapsed); }) {}

void ReactionFeedback::itemChange(ItemChange change, const ItemChangeData& data) {
  if (change == ItemSceneChange) _ticker.setDriver(halcy::HalcyFrameDriver::of(data.window));
  QQuickItem::itemChange(change, data);
}

void ReactionFeedback::play(const QString& reaction) {
  if (const auto known = reactionFromToken(reaction)) play(*known);
}

void ReactionFeedback::play(Reaction reaction) {
  // The frame's time: a play from a frame's tick reads that frame's stamp.
  _core.play(reaction, halcy::halcyClockNow());
  _ticker.stop();
  _ticker.start();
  Q_EMIT changed();
}

void ReactionFeedback::cancel() {
  _core.cancel();
  _ticker.stop();
  Q_EMIT changed();
}

void ReactionFeedback::tick(halcy::HalcyMicros elapsed) {
  if (!_core.advance(elapsed)) _ticker.stop();
  Q_EMIT changed();
}

QString ReactionFeedback::currentName() const {
  const auto current = _core.current();
  return current ? enumNameText(*current) : QString();
}

// --- ReactionIcon ---

// The icon's painted surface: its box, grown by the bursts' headroom while a feedback may
// play through it.
class ReactionGlyphSurface final : public GlyphItem {
 public:
  explicit ReactionGlyphSurface(ReactionIcon* icon) : GlyphItem(icon), _icon(icon) {}
  using GlyphItem::repaint;

  void setBox(const QRectF& box) {
    if (box == _box) return;
    _box = box;
    repaint();
  }

 protected:
  GlyphDrawing drawing() const override { return _icon->drawing(); }
  QColor ink() const override { return _icon->color(); }
  QRectF glyphBox() const override { return _box; }

 private:
  ReactionIcon* _icon;
  QRectF _box;
};

ReactionIcon::ReactionIcon(QQuickItem* parent)
    : QQuickItem(parent), _surface(new ReactionGlyphSurface(this)) {}

ReactionIcon::~ReactionIcon() = default;

GlyphItem* ReactionIcon::surface() const {
  return _surface;
}

QString ReactionIcon::reactionName() const {
  return _reaction ? enumNameText(*_reaction) : QString();
}

void ReactionIcon::setReactionName(const QString& name) {
  const auto next = reactionFromToken(name);
  if (next == _reaction) return;
  const bool redraw = !next || !_reaction || shownReaction(*next) != shownReaction(*_reaction);
  _reaction = next;
  Q_EMIT reactionChanged();
  if (redraw) _surface->repaint();
}

void ReactionIcon::setColor(const QColor& color) {
  if (color == _color) return;
  _color = color;
  Q_EMIT colorChanged();
  _surface->repaint();
}

void ReactionIcon::setGlyphSize(double size) {
  if (size == _size) return;
  _size = size;
  setImplicitSize(size, size);
  Q_EMIT sizeChanged();
}

void ReactionIcon::setAnimation(double value) {
  if (value == _animation) return;
  const bool moved = (value != 0) != (_animation != 0);
  _animation = value;
  Q_EMIT animationChanged();
  if (moved) placeSurface();
  _surface->repaint();
}

void ReactionIcon::setFeedback(ReactionFeedback* feedback) {
  if (feedback == _feedback) return;
  if (_feedbackTicks) disconnect(_feedbackTicks);
  _feedback = feedback;
  if (feedback) {
    // Every tick of the clock repaints the glyph; nothing is rebuilt.
    _feedbackTicks =
        connect(feedback, &ReactionFeedback::changed, _surface, [this] { _surface->repaint(); });
  }
  Q_EMIT feedbackChanged();
  placeSurface();
  _surface->repaint();
}

GlyphDrawing ReactionIcon::drawing() const {
  if (!_reaction) return {};
  const ReactionPose pose =
      _feedback ? _feedback->core().poseOf(*_reaction, _animation) : ReactionPose{_animation};
  return reactionGlyph(*_reaction, pose);
}

void ReactionIcon::geometryChange(const QRectF& next, const QRectF& old) {
  QQuickItem::geometryChange(next, old);
  if (next.size() != old.size()) placeSurface();
}

void ReactionIcon::placeSurface() {
  const double w = width();
  const double h = height();
  // At rest nothing reaches out of the box: the surface is the box. A preview lifts and grows
  // the glyph, a confirmation bursts far out.
  QMarginsF room;
  if ((_feedback || _animation != 0) && w > 0 && h > 0) {
    const double sx = w / kReactionDesignBox;
    const double sy = h / kReactionDesignBox;
    room = QMarginsF(kReactionBurstLeft * sx, kReactionBurstTop * sy, kReactionBurstRight * sx,
                     kReactionBurstBottom * sy);
  }
  _surface->setPosition({-room.left(), -room.top()});
  _surface->setSize({std::max(w, 0.0) + room.left() + room.right(),
                     std::max(h, 0.0) + room.top() + room.bottom()});
  _surface->setBox(QRectF(room.left(), room.top(), w, h));
}

// --- VibeIcon ---

VibeIcon::VibeIcon(QQuickItem* parent) : GlyphItem(parent) {}

QString VibeIcon::vibeName() const {
  return _vibe ? enumNameText(*_vibe) : QString();
}

void VibeIcon::setVibeName(const QString& name) {
  const auto next = vibeFromToken(name);
  if (next == _vibe) return;
  const QColor before = ink();
  _vibe = next;
  Q_EMIT vibeChanged();
  if (ink() != before) Q_EMIT inkChanged();
  repaint();
}

void VibeIcon::setGlyphSize(double size) {
  if (size == _size) return;
  _size = size;
  setImplicitSize(size, size);
  Q_EMIT sizeChanged();
}

void VibeIcon::setGround(const QColor& ground) {
  if (ground == _ground) return;
  const QColor before = ink();
  _ground = ground;
  Q_EMIT colorChanged();
  if (ink() == before) return;
  Q_EMIT inkChanged();
  repaint();
}

QColor VibeIcon::ink() const {
  return _vibe ? vibeInkOn(*_vibe, _ground) : QColor();
}

GlyphDrawing VibeIcon::drawing() const {
  return _vibe ? vibeGlyph(*_vibe) : GlyphDrawing{};
}

}  // namespace lyrette
