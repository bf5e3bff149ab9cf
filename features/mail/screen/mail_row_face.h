#pragma once

#include "features/mail/screen/mail_rows.h"

#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace lyrette {

// What one row of the mail list draws around its avatar, as texts and marks.
struct MailRowFace {
  QString title;
  QString subtitle;
  QString eventGlyph;  // an icon-font name, or empty
  // A reaction's event draws the reaction's own glyph, as badges and panels do.
  std::optional<Reaction> eventReaction{};
  bool eventAccent = false;
  QString time;  // empty: none
  bool pinned = false;
  bool selected = false;
  bool emphasized = false;
  bool newDot = false;
  bool isSelf = false;
  int badgeCount = 0;
  std::optional<Reaction> badgeReaction{};  // shown only without a count
  QString accessibleValue;
  QString avatarUrl;

  bool badgeShown() const { return badgeCount > 0 || badgeReaction.has_value(); }
  bool operator==(const MailRowFace&) const = default;
};

// The face of an assembled row, with its time already formatted.
MailRowFace mailRowFaceOf(const MailRow& row, const QString& time);
// A row described by name, as the gallery gives one: title, subtitle, time, eventGlyph,
// eventReaction (a reaction's token), eventAccent, pinned, selected, emphasized, newDot, isSelf,
// badgeCount, badgeReaction (a reaction's token), accessibleValue, avatarUrl.
MailRowFace mailRowFaceOf(const QVariantMap& described);

// What the row's texts and marks measure in the theme's fonts.
struct MailRowMeasures {
  double titleWidth = 0;  // the whole title, unelided
  double titleHeight = 0;
  double titleAscent = 0;
  double subtitleHeight = 0;
  double timeWidth = 0;
  double timeAscent = 0;
  double eventGlyphSize = 14;
  double badgeTextWidth = 0;  // the count as the badge writes it
  double badgeTextHeight = 0;
};

// Where each part of a row goes, in the row's coordinates; a part the face does not show has
// an empty box.
struct MailRowLayout {
  QRectF avatar;
  QRectF newDot;
  QRectF title;  // its width is what the title may take; longer titles are elided
  QRectF pin;
  QPointF timeBaseline;
  QRectF eventGlyph;
  QRectF subtitle;
  QRectF badge;

  bool operator==(const MailRowLayout&) const = default;
};

inline constexpr double kMailRowAvatarSize = 56;
inline constexpr double kMailRowPinSize = 14;

// Where the avatar sits in a row of that size.
QRectF mailRowAvatarBox(QSizeF size);

// The avatar at the left, then the title (with the pin mark, and the time at the right) over
// the subtitle (after the event glyph, with the badge at the right), the two lines centred
// together.
MailRowLayout layoutMailRow(const MailRowFace& face, QSizeF size, const MailRowMeasures& measures);

}  // namespace lyrette
