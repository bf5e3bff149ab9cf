#include "halcy/menu_layer/menu_rows_picture.h"

#include "halcy/theme/icon_font.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

constexpr double kWidth = 250;

QFont textFont(double pixelSize) {
  QFont font = QGuiApplication::font();
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  return font;
}

}  // namespace

void halcyPaintMenuMark(QPainter& painter, const QRectF& rect, const QColor& color, bool mixed) {
  painter.save();
  if (mixed) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
  } else {
    QPen pen(color, 2.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double w = rect.width();
    const double h = rect.height();
    const QPointF points[] = {rect.topLeft() + QPointF(0.06 * w, 0.55 * h),
                              rect.topLeft() + QPointF(0.36 * w, 0.92 * h),
                              rect.topLeft() + QPointF(0.94 * w, 0.08 * h)};
    painter.drawPolyline(points, 3);
  }
  painter.restore();
}

QImage halcyMenuGlyphImage(const QString& glyph, double size, const QColor& color, double dpr) {
  const int side = static_cast<int>(std::ceil(size * dpr));
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(halcyIconFont(size));
  painter.setPen(color);
  painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
  return image;
}

QImage HalcyMenuRowsPicture::paint() const {
  QImage image = blank();
  paintElements(image, 0, elements());
  return image;
}

QImage HalcyMenuRowsPicture::blank() const {
  const double height = layout ? std::max(1.0, layout->height) : 1.0;
  const QSize pixels(static_cast<int>(std::ceil(kWidth * devicePixelRatio)),
                     static_cast<int>(std::ceil(height * devicePixelRatio)));
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::transparent);
  return image;
}

void HalcyMenuRowsPicture::paintElements(QImage& image, int from, int to) const {
  to = std::min(to, elements());
  if (!layout || !appearance || from >= to) return;
  const HalcyMenuAppearance& look = *appearance;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Columns are distances from the leading edge.
  const auto column = [&](double start, double width, const QRectF& in) {
    const double x = rtl ? kWidth - start - width : start;
    return QRectF(x, in.top(), width, in.height());
  };
  const int leading = rtl ? Qt::AlignRight : Qt::AlignLeft;

  const auto pill = from == 0 ? halcyMenuHighlightPill(*layout, highlightRow) : std::nullopt;
  if (pill) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.highlightColor);
    painter.drawRoundedRect(pill->rect, pill->radius, pill->radius);
  }
  for (int i = from; i < to; ++i) {
    const HalcyMenuPlaced& placed = layout->placed[static_cast<std::size_t>(i)];
    switch (placed.kind) {
      case HalcyMenuPlacedKind::separator:
        painter.fillRect(placed.rect, look.separatorColor);
        break;
      case HalcyMenuPlacedKind::header: {
        painter.setFont(textFont(13));
        painter.setPen(look.secondaryColor);
        const QRectF band(placed.rect.left(), placed.rect.top() + 12, placed.rect.width(),
                          QFontMetricsF(painter.font()).height());
        const QRectF text = column(placed.textStart, placed.textEnd - placed.textStart, band);
        painter.drawText(
            text, leading | Qt::AlignTop,
            QFontMetricsF(painter.font())
                .elidedText(placed.text.value_or(QString()), Qt::ElideRight, text.width()));
        break;
      }
      case HalcyMenuPlacedKind::row: {
        if (!placed.item()) break;
        const HalcyMenuItem& item = *placed.item();
        const QColor content = item.destructive ? look.destructiveColor
                                                : look.titleStyle.color.value_or(look.titleColor);
        if (placed.markCentre && item.state != HalcyMenuState::off) {
          const bool mixed = item.state == HalcyMenuState::mixed;
          const QSizeF size = mixed ? QSizeF(12.67, 3.67) : QSizeF(13.33, 12.33);
          const QRectF slot = column(*placed.markCentre - 8, 16, placed.rect);
          QRectF mark(QPointF(), size);
          mark.moveCenter(slot.center());
          halcyPaintMenuMark(painter, mark, content, mixed);
        }
        if (placed.iconCentre && !item.icon.isEmpty()) {
          painter.setFont(halcyIconFont(20));
          painter.setPen(content);
          painter.drawText(column(*placed.iconCentre - 15, 30, placed.rect), Qt::AlignCenter,
                           item.icon);
        }
        const QRectF texts =
            column(placed.textStart, placed.textEnd - placed.textStart, placed.rect);
        QFont title = textFont(look.titleStyle.fontSize.value_or(17));
        if (look.titleStyle.fontFamily) title.setFamily(*look.titleStyle.fontFamily);
        if (look.titleStyle.fontWeight) title.setWeight(QFont::Weight(*look.titleStyle.fontWeight));
        const QFontMetricsF titleMetrics(title);
        const QFont subtitle = textFont(13);
        const QFontMetricsF subtitleMetrics(subtitle);
        const double block =
            titleMetrics.height() + (item.subtitle ? 2.67 + subtitleMetrics.height() : 0);
        double y = texts.top() + (texts.height() - block) / 2;
        painter.setFont(title);
        painter.setPen(content);
        painter.drawText(QRectF(texts.left(), y, texts.width(), titleMetrics.height()),
                         leading | Qt::AlignTop,
                         titleMetrics.elidedText(item.title, Qt::ElideRight, texts.width()));
        if (item.subtitle) {
          y += titleMetrics.height() + 2.67;
          painter.setFont(subtitle);
          painter.setPen(look.secondaryColor);
          painter.drawText(
              QRectF(texts.left(), y, texts.width(), subtitleMetrics.height()),
              leading | Qt::AlignTop,
              subtitleMetrics.elidedText(*item.subtitle, Qt::ElideRight, texts.width()));
        }
        break;
      }
      case HalcyMenuPlacedKind::small:
      case HalcyMenuPlacedKind::medium:
      case HalcyMenuPlacedKind::palette: {
        if (!placed.item()) break;
        const HalcyMenuItem& item = *placed.item();
        const QColor content = item.destructive ? look.destructiveColor
                                                : look.titleStyle.color.value_or(look.titleColor);
        const QRectF& cell = placed.rect;
        painter.setPen(content);
        if (placed.kind == HalcyMenuPlacedKind::medium) {
          const QRectF band(cell.left(), cell.top(), cell.width(), 44.67);
          painter.setFont(halcyIconFont(20));
          painter.drawText(band, Qt::AlignCenter, item.icon);
          const QFont label = textFont(12);
          const QRectF text(cell.left() + 2, cell.top() + 44.67, cell.width() - 4,
                            cell.height() - 44.67);
          painter.setFont(label);
          painter.drawText(
              text, Qt::AlignHCenter | Qt::AlignTop,
              QFontMetricsF(label).elidedText(item.title, Qt::ElideRight, text.width()));
          break;
        }
        const bool palette = placed.kind == HalcyMenuPlacedKind::palette;
        if (palette && item.state != HalcyMenuState::off) {
          QRectF square(0, 0, 38, 38);
          square.moveCenter(cell.center());
          painter.setPen(Qt::NoPen);
          painter.setBrush(look.selectedCellColor);
          painter.drawRoundedRect(square, 10, 10);
          painter.setPen(content);
        }
        painter.setFont(halcyIconFont(palette ? 22 : 20));
        painter.drawText(cell, Qt::AlignCenter, item.icon);
        break;
      }
      default:
        break;
    }
  }
}

void HalcyMenuRowsBuild::advance(const HalcyMenuRowsPicture& wanted, int limit) {
  if (!(wanted == picture) || image.isNull()) {
    picture = wanted;
    image = wanted.blank();
    painted = 0;
  }
  const int to = std::min(limit, wanted.elements());
  if (to <= painted) return;
  wanted.paintElements(image, painted, to);
  painted = to;
}

QImage HalcyMenuRowsBuild::take(const HalcyMenuRowsPicture& wanted) {
  advance(wanted, wanted.elements());
  return image;
}

}  // namespace halcy
