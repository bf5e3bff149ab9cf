#include "features/auth/views/brand_light_items.h"

#include "halcy/theme/theme_scope.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <vector>

namespace lyrette {

AuthBrandLightState::AuthBrandLightState(QQuickItem* parent) : QQuickItem(parent) {}

void AuthBrandLightState::componentComplete() {
  QQuickItem::componentComplete();
  for (QQuickItem* item = parentItem(); item; item = item->parentItem()) {
    if (auto* media = qobject_cast<halcy::HalcyMediaScope*>(item)) {
      _platformReducedMotion = media->disableAnimations();
      connect(media, &halcy::HalcyMediaScope::changed, this, [this, media] {
        _platformReducedMotion = media->disableAnimations();
        Q_EMIT changed();
      });
      Q_EMIT changed();
      return;
    }
  }
}

void AuthBrandLightState::set(bool& field, bool value) {
  if (field == value) return;
  field = value;
  Q_EMIT changed();
}

void AuthBrandLightState::setActive(bool on) {
  set(_active, on);
}
void AuthBrandLightState::setButtonEnabled(bool on) {
  set(_enabled, on);
}
void AuthBrandLightState::setHovered(bool on) {
  set(_hovered, on);
}
void AuthBrandLightState::setFocused(bool on) {
  set(_focused, on);
}

void AuthBrandLightState::setColorCount(int count) {
  if (count == _colorCount) return;
  _colorCount = count;
  Q_EMIT changed();
}

bool AuthBrandLightState::reducedMotion() const {
  return _reducedMotion.value_or(_platformReducedMotion);
}

void AuthBrandLightState::setReducedMotion(bool on) {
  if (_reducedMotion == on) return;
  _reducedMotion = on;
  Q_EMIT changed();
}

double AuthBrandLightState::strength() const {
  // Qt has no touch highlight mode on the desktop: focus always counts.
  return brandLightStrength({.active = _active,
                             .enabled = _enabled,
                             .hovered = _hovered,
                             .pressed = _press.pressed(),
                             .focused = _focused,
                             .keyboardMode = true});
}

bool AuthBrandLightState::sweeps() const {
  return brandLightSweeps(_active, _colorCount, reducedMotion());
}

void AuthBrandLightState::pointerDown(int pointer, double x, double y) {
  if (_press.down(pointer, {x, y})) Q_EMIT changed();
}

void AuthBrandLightState::pointerMove(int pointer, double x, double y) {
  if (_press.move(pointer, {x, y})) Q_EMIT changed();
}

void AuthBrandLightState::pointerEnd(int pointer) {
  if (_press.end(pointer)) Q_EMIT changed();
}

namespace {

// One pass of a running-sum box blur of the given radius along rows (or columns).
void boxPass(std::vector<std::array<float, 4>>& pixels, int width, int height, int radius,
             bool rows) {
  const int lines = rows ? height : width;
  const int length = rows ? width : height;
  std::vector<std::array<float, 4>> line(static_cast<size_t>(length));
  const float scale = 1.0F / static_cast<float>(2 * radius + 1);
  for (int l = 0; l < lines; ++l) {
    const auto at = [&](int i) -> std::array<float, 4>& {
      const int index = rows ? l * width + i : i * width + l;
      return pixels[static_cast<size_t>(index)];
    };
    for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = at(i);
    std::array<float, 4> sum{};
    const auto sample = [&](int i) -> const std::array<float, 4>& {
      static const std::array<float, 4> clear{};
      return i < 0 || i >= length ? clear : line[static_cast<size_t>(i)];
    };
    for (int i = -radius; i <= radius; ++i)
      for (int c = 0; c < 4; ++c) sum[c] += sample(i)[c];
    for (int i = 0; i < length; ++i) {
      auto& out = at(i);
      for (int c = 0; c < 4; ++c) out[c] = sum[c] * scale;
      for (int c = 0; c < 4; ++c) sum[c] += sample(i + radius + 1)[c] - sample(i - radius)[c];
    }
  }
}

// Three box blurs come close to a Gaussian of sigma (transparent beyond the edges).
void gaussianBlur(QImage& image, double sigma) {
  const int width = image.width();
  const int height = image.height();
  const int radius =
      std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
  std::vector<std::array<float, 4>> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      const QRgb p = row[x];
      pixels[static_cast<size_t>(y) * width + x] = {float(qRed(p)), float(qGreen(p)),
                                                    float(qBlue(p)), float(qAlpha(p))};
    }
  }
  for (int pass = 0; pass < 3; ++pass) {
    boxPass(pixels, width, height, radius, true);
    boxPass(pixels, width, height, radius, false);
  }
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const auto& p = pixels[static_cast<size_t>(y) * width + x];
      const auto clamp = [](float v) { return std::clamp(static_cast<int>(v + 0.5F), 0, 255); };
      row[x] = qRgba(clamp(p[0]), clamp(p[1]), clamp(p[2]), clamp(p[3]));
    }
  }
}

}  // namespace

AuthStillGlow::AuthStillGlow(QQuickItem* parent) : QQuickPaintedItem(parent) {
  connect(this, &QQuickItem::widthChanged, this, &AuthStillGlow::invalidate);
  connect(this, &QQuickItem::heightChanged, this, &AuthStillGlow::invalidate);
}

void AuthStillGlow::invalidate() {
  _cache = {};
  update();
}

void AuthStillGlow::setColors(const QVariantList& colors) {
  if (colors == _colors) return;
  _colors = colors;
  invalidate();
  Q_EMIT changed();
}

void AuthStillGlow::setTurn(double turn) {
  if (turn == _turn) return;
  _turn = turn;
  invalidate();
  Q_EMIT changed();
}

void AuthStillGlow::setSigma(double sigma) {
  if (sigma == _sigma) return;
  _sigma = sigma;
  invalidate();
  Q_EMIT changed();
}

void AuthStillGlow::setRadius(double radius) {
  if (radius == _radius) return;
  _radius = radius;
  invalidate();
  Q_EMIT changed();
}

QImage AuthStillGlow::render(QSizeF box, const QList<QColor>& colors, double turn, double sigma,
                             double radius) {
  if (colors.isEmpty() || box.isEmpty()) return {};
  // The blur hides detail: half the resolution is plenty and a quarter of the work.
  constexpr double scale = 0.5;
  const double margin = 3 * sigma;
  const QSize size((QSizeF(box.width() + 2 * margin, box.height() + 2 * margin) * scale).toSize());
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const QRectF rect(margin, margin, box.width(), box.height());
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    if (colors.size() == 1) {
      painter.fillPath(path, colors.first());
    } else {
      // Counter-clockwise in Qt's angles: a clockwise sweep starting at the turn.
      QConicalGradient sweep(rect.center(), -360.0 * turn);
      const auto count = colors.size();
      for (qsizetype i = 0; i < count; ++i)
        sweep.setColorAt(1.0 - static_cast<double>(i) / static_cast<double>(count), colors[i]);
      sweep.setColorAt(0.0, colors.first());
      painter.fillPath(path, sweep);
    }
  }
  gaussianBlur(image, sigma * scale);
  return image;
}

void AuthStillGlow::paint(QPainter* painter) {
  if (_cache.isNull()) {
    QList<QColor> colors;
    for (const QVariant& color : _colors) colors.append(color.value<QColor>());
    const double margin = 3 * _sigma;
    _cache =
        render(QSizeF(width() - 2 * margin, height() - 2 * margin), colors, _turn, _sigma, _radius);
  }
  if (_cache.isNull()) return;
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(QRectF(0, 0, width(), height()), _cache);
}

AuthGoogleMark::AuthGoogleMark(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
}

void AuthGoogleMark::paint(QPainter* painter) {
  struct Step {
    char op;
    std::array<double, 6> v;
  };
  struct Shape {
    QColor color;
    std::vector<Step> steps;
  };
  static const std::array<Shape, 4> shapes{{
      {QColor(0x42, 0x85, 0xF4),
       {{'M', {22.56, 12.25}},
        {'C', {22.56, 11.47, 22.49, 10.72, 22.36, 10}},
        {'L', {12, 10}},
        {'L', {12, 14.26}},
        {'L', {17.92, 14.26}},
        {'C', {17.66, 15.63, 16.88, 16.79, 15.71, 17.57}},
        {'L', {15.71, 20.34}},
        {'L', {19.28, 20.34}},
        {'C', {21.36, 18.42, 22.56, 15.6, 22.56, 12.25}}}},
      {QColor(0x34, 0xA8, 0x53),
       {{'M', {12, 23}},
        {'C', {14.97, 23, 17.46, 22.02, 19.28, 20.34}},
        {'L', {15.71, 17.57}},
        {'C', {14.73, 18.23, 13.48, 18.63, 12, 18.63}},
        {'C', {9.14, 18.63, 6.71, 16.7, 5.84, 14.1}},
        {'L', {2.18, 16.94}},
        {'C', {3.99, 20.53, 7.7, 23, 12, 23}}}},
      {QColor(0xFB, 0xBC, 0x05),
       {{'M', {5.84, 14.09}},
        {'C', {5.62, 13.43, 5.49, 12.73, 5.49, 12}},
        {'C', {5.49, 11.27, 5.62, 10.57, 5.84, 9.91}},
        {'L', {5.84, 7.07}},
        {'L', {2.18, 7.07}},
        {'C', {1.43, 8.55, 1, 10.22, 1, 12}},
        {'C', {1, 13.78, 1.43, 15.45, 2.18, 16.93}},
        {'L', {5.84, 14.09}}}},
      {QColor(0xEA, 0x43, 0x35),
       {{'M', {12, 5.38}},
        {'C', {13.62, 5.38, 15.06, 5.94, 16.21, 7.02}},
        {'L', {19.36, 3.87}},
        {'C', {17.45, 2.09, 14.97, 1, 12, 1}},
        {'C', {7.7, 1, 3.99, 3.47, 2.18, 7.07}},
        {'L', {5.84, 9.91}},
        {'C', {6.71, 7.31, 9.14, 5.38, 12, 5.38}}}},
  }};
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  // The mark follows the width.
  const double unit = width() / 24.0;
  painter->scale(unit, unit);
  for (const Shape& shape : shapes) {
    QPainterPath path;
    for (const Step& s : shape.steps) {
      if (s.op == 'M') path.moveTo(s.v[0], s.v[1]);
      if (s.op == 'L') path.lineTo(s.v[0], s.v[1]);
      if (s.op == 'C') path.cubicTo(s.v[0], s.v[1], s.v[2], s.v[3], s.v[4], s.v[5]);
    }
    path.closeSubpath();
    painter->fillPath(path, shape.color);
  }
}

}  // namespace lyrette
