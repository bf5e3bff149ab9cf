#include "core/widgets/search/search_pill_face.h"

#include "core/app/theme/app_theme_context.h"
#include "core/app/window/window_chrome_scope.h"
#include "core/widgets/layout/content_area.h"
#include "core/widgets/text/text_fit.h"
#include "halcy/theme/icon_font.h"

#include <QtQml/private/qqmldata_p.h>
#include <QtQuick/private/qquickitem_p.h>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace lyrette {

namespace {

constexpr double kGlyphSize = 16;

}  // namespace

SearchPillFace::SearchPillFace(QQuickItem* parent)
    : HalcyShownPaintedItem(parent), _theme(new AppThemeContext(this)) {
  setAntialiasing(true);
  setPaintsInPlace(true);
  setAcceptedMouseButtons(Qt::LeftButton);
  setActiveFocusOnTab(true);
  connect(_theme, &AppThemeContext::changed, this, &SearchPillFace::relayout);
}

void SearchPillFace::setPlaceholder(const QString& placeholder) {
  if (placeholder == _placeholder) return;
  _placeholder = placeholder;
  Q_EMIT placeholderChanged();
  relayout();
}

void SearchPillFace::setTrailingGlyph(const QString& glyph) {
  if (glyph == _trailingGlyph) return;
  _trailingGlyph = glyph;
  Q_EMIT trailingGlyphChanged();
  relayout();
}

void SearchPillFace::want() {
  disconnect(std::exchange(_frameWait, {}));
  if (_wanted) return;
  _wanted = true;
  Q_EMIT wantedChanged();
}

void SearchPillFace::componentComplete() {
  HalcyShownPaintedItem::componentComplete();
  _chrome = qobject_cast<WindowChromeScopeAttached*>(
      qmlAttachedPropertiesObject<WindowChromeScope>(this, true));
  if (_chrome)
    connect(_chrome, &WindowChromeScopeAttached::changed, this, &SearchPillFace::relayout);
  relayout();
  awaitDrawnFrame();
}

void SearchPillFace::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  HalcyShownPaintedItem::geometryChange(newGeometry, oldGeometry);
  if (newGeometry.width() != oldGeometry.width()) relayout();
}

void SearchPillFace::itemChange(ItemChange change, const ItemChangeData& data) {
  HalcyShownPaintedItem::itemChange(change, data);
  if (change == ItemVisibleHasChanged || change == ItemSceneChange) awaitDrawnFrame();
}

void SearchPillFace::awaitDrawnFrame() {
  if (_wanted || _frameWait || !isComponentComplete() || !isVisible() || !window()) return;
  // Queued: once the frame is out (and from the threaded render loop's own thread).
  _frameWait = connect(
      window(), &QQuickWindow::afterRendering, this, [this] { want(); }, Qt::QueuedConnection);
}

void SearchPillFace::mousePressEvent(QMouseEvent* event) {
  // The line takes the press's place: as a tap on its ground does, the field gets the focus.
  event->accept();
  want();
  Q_EMIT focusWanted(Qt::MouseFocusReason);
}

void SearchPillFace::focusInEvent(QFocusEvent* event) {
  HalcyShownPaintedItem::focusInEvent(event);
  want();
  Q_EMIT focusWanted(event->reason());
}

void SearchPillFace::relayout() {
  if (!isComponentComplete() || QQmlData::wasDeleted(this)) return;
  const double zone = _theme->tapZone();
  const double rowHeight = zone - 2;
  const double leadWidth = zone / 2 - 1 - 8 + kGlyphSize + 12;
  const double trailingWidth = _trailingGlyph.isEmpty() ? 0 : rowHeight;
  const double spanLeft = _chrome ? _chrome->lineSpanLeft() : 0;
  const double spanRight = _chrome ? _chrome->lineSpanRight() : 0;
  const AppTextTheme texts = _theme->textTheme();
  const QFont hintFont = texts.bodyMedium.font();
  const double largest = hintFont.pixelSize();
  const double smallest = texts.labelSmall.font().pixelSize();

  // Beside the caption buttons unless the hint cannot be read there even at its smallest size.
  const ContentLayout::Insets strip = ContentLayout::lineInsets(width(), spanLeft, spanRight);
  const double stripRoom = width() - strip.left - strip.right - leadWidth - trailingWidth;
  const bool belowStrip =
      _chrome && _chrome->chrome().present &&
      TextFit::fitting(_placeholder, hintFont, stripRoom, 1, largest, smallest).overflows;
  const double top = !_chrome ? 0 : belowStrip ? _chrome->contentTop() : _chrome->controlTop();
  const ContentLayout::Insets insets =
      belowStrip ? ContentLayout::lineInsets(width(), 0, 0) : strip;

  _surface = QRectF(insets.left, top, std::max(0.0, width() - insets.left - insets.right), zone);
  const bool mirrored = QQuickItemPrivate::get(this)->effectiveLayoutMirror;
  const auto placed = [&](double x, double w) {
    return mirrored ? _surface.x() + _surface.width() - x - w : _surface.x() + x;
  };
  const double lineTop = top + 1;
  _lead = QRectF(placed(zone / 2 - 1 - 8, kGlyphSize), lineTop + (rowHeight - kGlyphSize) / 2,
                 kGlyphSize, kGlyphSize);
  _trailing = QRectF(placed(_surface.width() - trailingWidth, trailingWidth), lineTop,
                     trailingWidth, rowHeight);
  const double hintWidth = std::max(0.0, _surface.width() - leadWidth - trailingWidth);
  _hint = QRectF(placed(leadWidth, hintWidth), lineTop, hintWidth, rowHeight);

  const QFont fitted =
      TextFit::fitting(_placeholder, hintFont, hintWidth, 1, largest, smallest).font;
  const QString elided = QFontMetricsF(fitted).elidedText(_placeholder, Qt::ElideRight, hintWidth);
  _shownHint = shapeText(elided, fitted, kOneLine);
  ShapedTextCache& shared = ShapedTextCache::shared();
  const QFont icons = halcy::halcyIconFont(kGlyphSize);
  _shownLead = shared.shaped(QStringLiteral("search"), icons, kOneLine);
  _shownTrailing =
      _trailingGlyph.isEmpty() ? ShapedText{} : shared.shaped(_trailingGlyph, icons, kOneLine);
  setImplicitHeight(top + zone + 8);
  update();
}

void SearchPillFace::paint(QPainter* painter) {
  const AppColorScheme colors = _theme->colors();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(colors.outline, 1));
  painter->setBrush(colors.surfaceContainerColor());
  const double radius = _surface.height() / 2;
  painter->drawRoundedRect(_surface.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

  // A glyph stands centred in its box, as the text items of the line centre theirs.
  const auto centred = [](const ShapedText& shaped, const QRectF& box) {
    return QPointF(std::round(box.x() + (box.width() - shaped.advance) / 2),
                   std::round(box.y() + (box.height() - shaped.height) / 2));
  };
  const QColor glyphInk = colors.onSurfaceVariantColor();
  _shownLead.draw(*painter, glyphInk, centred(_shownLead, _lead));
  _shownTrailing.draw(*painter, glyphInk, centred(_shownTrailing, _trailing));
  const bool mirrored = QQuickItemPrivate::get(this)->effectiveLayoutMirror;
  const double hintX = mirrored ? _hint.right() - _shownHint.advance : _hint.x();
  // Centred as an anchored text item is, on a whole pixel.
  const double hintY = _hint.y() + _hint.height() / 2 - std::round(_shownHint.height / 2);
  _shownHint.draw(*painter, _theme->textTertiary().bodyMedium.color, QPointF(hintX, hintY));
}

}  // namespace lyrette
