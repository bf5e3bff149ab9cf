#include "features/mail/screen/mail_row_face.h"

#include "core/widgets/glyphs/reaction_glyph.h"

#include <algorithm>
#include <cmath>

namespace lyrette {

MailRowFace mailRowFaceOf(const MailRow& row, const QString& time) {
  MailRowFace face;
  face.title = row.title;
  face.subtitle = row.subtitle.text;
  face.eventGlyph = eventGlyphNameOf(row.subtitle);
  if (row.subtitle.glyph == EventGlyph::reaction && row.subtitle.reaction)
    face.eventReaction = shownReaction(*row.subtitle.reaction);
  face.eventAccent = row.subtitle.accent;
  face.time = time;
  face.pinned = row.pinned;
  face.selected = row.selected;
  face.emphasized = row.emphasized;
  face.newDot = row.newDot;
  face.isSelf = row.isSelf;
  face.badgeCount = row.badge.count;
  if (row.badge.count == 0) face.badgeReaction = row.badge.reaction;
  face.accessibleValue = row.accessibleValue;
  face.avatarUrl = row.correspondent.avatarUrl.value_or(QString());
  return face;
}

MailRowFace mailRowFaceOf(const QVariantMap& described) {
  const auto text = [&](const char* key) { return described.value(QLatin1String(key)).toString(); };
  const auto flag = [&](const char* key) { return described.value(QLatin1String(key)).toBool(); };
  MailRowFace face;
  face.title = text("title");
  face.subtitle = text("subtitle");
  face.eventGlyph = text("eventGlyph");
  if (const auto reaction = reactionFromToken(text("eventReaction"))) {
    face.eventReaction = shownReaction(*reaction);
    if (face.eventGlyph.isEmpty()) face.eventGlyph = reactionGlyphOf(*reaction);
  }
  face.eventAccent = flag("eventAccent");
  face.time = text("time");
  face.pinned = flag("pinned");
  face.selected = flag("selected");
  face.emphasized = flag("emphasized");
  face.newDot = flag("newDot");
  face.isSelf = flag("isSelf");
  face.badgeCount = std::max(0, described.value(QStringLiteral("badgeCount")).toInt());
  if (face.badgeCount == 0 && !text("badgeReaction").isEmpty()) {
    face.badgeReaction = reactionFromToken(text("badgeReaction"));
  }
  face.accessibleValue = text("accessibleValue");
  face.avatarUrl = text("avatarUrl");
  return face;
}

QRectF mailRowAvatarBox(QSizeF size) {
  return QRectF(12, std::round((size.height() - kMailRowAvatarSize) / 2), kMailRowAvatarSize,
                kMailRowAvatarSize);
}

MailRowLayout layoutMailRow(const MailRowFace& face, QSizeF size, const MailRowMeasures& m) {
  MailRowLayout layout;
  const double w = size.width();
  const double h = size.height();
  layout.avatar = mailRowAvatarBox(size);
  if (face.newDot) {
    layout.newDot = QRectF(layout.avatar.right() - 8, layout.avatar.y() + 1, 7, 7);
  }

  const double linesX = layout.avatar.right() + 12;
  const double linesRight = w - 16;
  const double linesWidth = linesRight - linesX;
  const double linesY = std::round((h - m.titleHeight - 2 - m.subtitleHeight) / 2);

  const bool time = !face.time.isEmpty();
  const double titleRoom =
      linesWidth - (face.pinned ? kMailRowPinSize + 6 : 0) - (time ? m.timeWidth + 8 : 0);
  layout.title =
      QRectF(linesX, linesY, std::max(0.0, std::min(m.titleWidth, titleRoom)), m.titleHeight);
  if (face.pinned) {
    layout.pin = QRectF(layout.title.right() + 6, linesY + (m.titleHeight - kMailRowPinSize) / 2,
                        kMailRowPinSize, kMailRowPinSize);
  }
  if (time) layout.timeBaseline = QPointF(linesRight - m.timeWidth, linesY + m.titleAscent);

  const double subtitleY = linesY + m.titleHeight + 2;
  double subtitleX = linesX;
  if (!face.eventGlyph.isEmpty()) {
    layout.eventGlyph = QRectF(linesX, subtitleY + (m.subtitleHeight - m.eventGlyphSize) / 2,
                               m.eventGlyphSize, m.eventGlyphSize);
    subtitleX += m.eventGlyphSize + 4;
  }
  double subtitleRight = linesRight;
  if (face.badgeShown()) {
    const double badgeWidth = std::max(16.0, (face.badgeReaction ? 12 : m.badgeTextWidth) + 8);
    const double badgeHeight = std::max(16.0, m.badgeTextHeight);
    layout.badge = QRectF(linesRight - badgeWidth, subtitleY + (m.subtitleHeight - badgeHeight) / 2,
                          badgeWidth, badgeHeight);
    subtitleRight -= badgeWidth + 8;
  }
  layout.subtitle =
      QRectF(subtitleX, subtitleY, std::max(0.0, subtitleRight - subtitleX), m.subtitleHeight);
  return layout;
}

}  // namespace lyrette
