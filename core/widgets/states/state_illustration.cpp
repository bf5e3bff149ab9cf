#include "core/widgets/states/state_illustration.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lyrette {

namespace {

// Every drawing is given in a 160 × 120 design box.
constexpr double designWidth = 160;
constexpr double designHeight = 120;
constexpr double strokeWidth = 2.6;

class Pens {
 public:
  Pens(QPainter& painter, const StateIllustration::Colors& colors) : p(painter), c(colors) {}

  void stroke(const QPainterPath& path, const QColor& color) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
  }
  void fill(const QPainterPath& path, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
  }
  void line(QPointF a, QPointF b, const QColor& color) {
    QPainterPath path(a);
    path.lineTo(b);
    stroke(path, color);
  }
  void disc(QPointF centre, double radius, const QColor& color) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    fill(path, color);
  }
  // Rotates what follows by angle (radians) about centre until the scope ends.
  void tilt(double angle, QPointF centre) {
    p.translate(centre);
    p.rotate(angle * 180 / M_PI);
    p.translate(-centre);
  }

  void envelope(double x, double y) {
    QPainterPath body({x, y + 12});
    body.lineTo(x + 68, y + 12);
    body.lineTo(x + 66, y + 55);
    body.quadTo(x + 34, y + 59, x + 2, y + 55);
    body.closeSubpath();
    fill(body, c.paper);
    stroke(body, c.ink);
    QPainterPath flap({x + 2, y + 14});
    flap.lineTo(x + 34, y + 35);
    flap.lineTo(x + 66, y + 14);
    stroke(flap, c.ink);
    line({x + 3, y + 53}, {x + 25, y + 31}, c.ink);
    line({x + 65, y + 53}, {x + 43, y + 31}, c.ink);
  }

  void record(QPointF centre, double r) {
    disc(centre, r, c.ink);
    QPainterPath groove;
    groove.addEllipse(centre, 0.7 * r, 0.7 * r);
    stroke(groove, c.paper);
    // Angles in radians, clockwise from the x axis as the screen shows them.
    const double glint = 0.84 * r;
    const QRectF box(centre.x() - glint, centre.y() - glint, 2 * glint, 2 * glint);
    QPainterPath arc;
    arc.arcMoveTo(box, -(-1.9) * 180 / M_PI);
    arc.arcTo(box, -(-1.9) * 180 / M_PI, -0.85 * 180 / M_PI);
    stroke(arc, c.paper);
    disc(centre, 0.27 * r, c.accent);
    disc(centre, 0.075 * r, c.paper);
  }

  void note(double x, double y) {
    QPainterPath stems({x, y + 16});
    stems.lineTo(x, y);
    stems.lineTo(x + 10, y - 3);
    stems.lineTo(x + 10, y + 12);
    stroke(stems, c.ink);
    QPainterPath heads;
    heads.addEllipse(QPointF(x - 3, y + 16), 3, 4);
    heads.addEllipse(QPointF(x + 7, y + 12), 3, 4);
    fill(heads, c.ink);
  }

  QPainter& p;
  const StateIllustration::Colors& c;
};

QPainterPath polygon(std::initializer_list<QPointF> points) {
  QPainterPath path;
  bool first = true;
  for (const QPointF& point : points) {
    if (first)
      path.moveTo(point);
    else
      path.lineTo(point);
    first = false;
  }
  path.closeSubpath();
  return path;
}

void drawMail(Pens& d) {
  d.p.save();
  d.tilt(-0.09, {80, 63});
  QPainterPath flap({42, 65});
  flap.lineTo(78, 28);
  flap.lineTo(112, 65);
  d.stroke(flap, d.c.line);
  d.record({80, 53}, 29);
  d.envelope(44, 48);
  d.p.restore();
  d.line({22, 52}, {30, 55}, d.c.line);
  d.line({29, 35}, {35, 41}, d.c.line);
  d.note(126, 28);
}

void drawLibrary(Pens& d) {
  d.p.save();
  d.tilt(-0.15, {40, 75});
  d.fill(polygon({{37, 30}, {52, 30}, {52, 91}, {37, 91}}), d.c.line);
  d.p.restore();
  QPainterPath spine({55, 88});
  spine.lineTo(55, 28);
  spine.lineTo(66, 28);
  spine.lineTo(66, 88);
  d.stroke(spine, d.c.ink);
  d.record({97, 60}, 32);
  QPainterPath shelf({23, 96});
  shelf.quadTo(82, 100, 139, 96);
  d.stroke(shelf, d.c.ink);
  d.line({32, 102}, {32, 108}, d.c.line);
  d.line({129, 102}, {129, 108}, d.c.line);
}

void drawConversation(Pens& d) {
  d.p.save();
  d.tilt(0.12, {82, 52});
  d.envelope(65, 13);
  d.p.restore();
  d.p.save();
  d.tilt(-0.12, {60, 75});
  d.envelope(25, 46);
  d.p.restore();
  d.disc({78, 78}, 9, d.c.accent);
  QPainterPath check({75, 78});
  check.lineTo(78, 81);
  check.lineTo(82, 75);
  d.stroke(check, d.c.paper);
  d.note(33, 18);
}

void drawSaved(Pens& d) {
  d.p.save();
  d.tilt(-0.08, {80, 62});
  d.record({89, 52}, 32);
  const QPainterPath sleeve = polygon({{39, 35}, {91, 38}, {94, 101}, {37, 97}});
  d.fill(sleeve, d.c.paper);
  d.stroke(sleeve, d.c.ink);
  d.fill(polygon({{50, 37}, {63, 37}, {64, 62}, {57, 57}, {50, 62}}), d.c.accent);
  d.line({49, 79}, {77, 81}, d.c.line);
  d.line({49, 86}, {67, 87}, d.c.line);
  d.p.restore();
}

void drawSettings(Pens& d) {
  d.p.save();
  d.tilt(-0.06, {80, 60});
  QPainterPath page({46, 20});
  page.lineTo(98, 20);
  page.lineTo(115, 37);
  page.lineTo(115, 102);
  page.quadTo(80, 105, 46, 102);
  page.closeSubpath();
  d.fill(page, d.c.paper);
  d.stroke(page, d.c.ink);
  QPainterPath fold({98, 20});
  fold.lineTo(98, 37);
  fold.lineTo(115, 37);
  d.stroke(fold, d.c.ink);
  const std::pair<double, double> sliders[] = {{49, 73}, {68, 91}, {87, 78}};
  for (const auto& [y, knob] : sliders) {
    d.line({59, y}, {102, y}, d.c.line);
    QPainterPath circle;
    circle.addEllipse(QPointF(knob, y), 5, 5);
    d.fill(circle, d.c.paper);
    d.stroke(circle, d.c.ink);
  }
  d.p.restore();
}

}  // namespace

StateIllustration::StateIllustration(QQuickItem* parent)
    : ThemedPaintedItem(parent), _colors(colorsOf(scheme())) {
  setImplicitSize(designWidth, designHeight);
}

void StateIllustration::setKind(StateIllustrationKind kind) {
  if (_kind == kind) return;
  _kind = kind;
  repaintIf(true);
  Q_EMIT kindChanged();
}

StateIllustration::Colors StateIllustration::colorsOf(const AppColorScheme& scheme) {
  return {scheme.onSurface, scheme.outlineVariant, scheme.surface, scheme.primary};
}

void StateIllustration::schemeChanged() {
  const Colors next = colorsOf(scheme());
  const bool changed = next != _colors;
  _colors = next;
  repaintIf(changed);
}

void StateIllustration::paint(QPainter* painter) {
  draw(*painter, _kind, _colors, size());
}

void StateIllustration::draw(QPainter& painter, StateIllustrationKind kind, const Colors& colors,
                             QSizeF size) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size.width() / designWidth, size.height() / designHeight);
  Pens pens(painter, colors);
  switch (kind) {
    case StateIllustrationKind::mail:
      drawMail(pens);
      break;
    case StateIllustrationKind::library:
      drawLibrary(pens);
      break;
    case StateIllustrationKind::conversation:
      drawConversation(pens);
      break;
    case StateIllustrationKind::saved:
      drawSaved(pens);
      break;
    case StateIllustrationKind::settings:
      drawSettings(pens);
      break;
  }
  painter.restore();
}

}  // namespace lyrette
