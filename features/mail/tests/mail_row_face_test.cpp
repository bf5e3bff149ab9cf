#include "features/mail/screen/mail_row_face.h"
#include "features/mail/tests/mail_fixtures.h"

#include <gtest/gtest.h>

namespace lyrette {
namespace {

MailRowMeasures measured() {
  MailRowMeasures m;
  m.titleWidth = 120;
  m.titleHeight = 20;
  m.titleAscent = 15;
  m.subtitleHeight = 18;
  m.timeWidth = 50;
  m.eventGlyphSize = 14;
  m.badgeTextWidth = 7;
  m.badgeTextHeight = 14;
  return m;
}

TEST(MailRowFace, ReadsTheAssembledRow) {
  MailRow row;
  row.title = "Maya";
  row.subtitle = EventLine{"Love it: Hymn", EventGlyph::reaction, Reaction::good, true};
  row.badge = NewsBadge{0, Reaction::fire};
  row.correspondent.avatarUrl = "https://example.org/maya.jpg";
  const MailRowFace face = mailRowFaceOf(row, "11:30");
  EXPECT_EQ(face.eventGlyph, "thumb_up");
  // The reaction's own glyph, as badges and panels draw it: "Love it" is a heart, not a flame.
  EXPECT_EQ(face.eventReaction, Reaction::good);
  row.subtitle = EventLine{"Love it: Hymn", EventGlyph::reaction, Reaction::fire, true};
  EXPECT_EQ(mailRowFaceOf(row, {}).eventReaction, Reaction::fire);
  row.subtitle = EventLine{"Reaction: Skip", EventGlyph::reaction, Reaction::maybe, false};
  EXPECT_EQ(mailRowFaceOf(row, {}).eventReaction, Reaction::skip);
  row.subtitle = EventLine{"Track reply: Hymn", EventGlyph::reply, std::nullopt, false};
  EXPECT_EQ(mailRowFaceOf(row, {}).eventReaction, std::nullopt);
  row.subtitle = EventLine{"Love it: Hymn", EventGlyph::reaction, Reaction::good, true};
  EXPECT_TRUE(face.eventAccent);
  EXPECT_EQ(face.time, "11:30");
  EXPECT_EQ(face.badgeReaction, Reaction::fire);
  EXPECT_EQ(face.avatarUrl, "https://example.org/maya.jpg");

  // A count wins over the reaction.
  row.badge = NewsBadge{3, Reaction::fire};
  EXPECT_EQ(mailRowFaceOf(row, {}).badgeReaction, std::nullopt);
  EXPECT_EQ(mailRowFaceOf(row, {}).badgeCount, 3);

  // As the gallery describes one.
  const MailRowFace described = mailRowFaceOf(QVariantMap{
      {"title", "Leo"}, {"badgeReaction", "good"}, {"pinned", true}, {"badgeCount", -2}});
  EXPECT_EQ(described.title, "Leo");
  EXPECT_TRUE(described.pinned);
  EXPECT_EQ(described.badgeCount, 0);
  EXPECT_EQ(described.badgeReaction, Reaction::good);
}

TEST(MailRowLayout, PartsKeepClearOfEachOther) {
  struct Case {
    const char* what;
    double width;
    bool pinned;
    QString time;
    QString glyph;
    int badgeCount;
    std::optional<Reaction> reaction;
    double titleWidth;  // what the title may take
    double subtitleX;
    double subtitleWidth;  // what the subtitle may take
    double badgeWidth;
  };
  // Lines start at 80 (12 + 56 avatar + 12) and end 16 before the right edge.
  const QList<Case> cases{
      {"title alone", 400, false, "", "", 0, std::nullopt, 120, 80, 304, 0},
      {"pin and time leave the title less room", 280, true, "11:30", "", 0, std::nullopt,
       184 - 20 - 58, 80, 184, 0},
      {"a glyph moves the subtitle", 400, false, "", "reply", 0, std::nullopt, 120, 98, 286, 0},
      {"a count's badge", 400, false, "", "", 4, std::nullopt, 120, 80, 304 - 16 - 8, 16},
      {"a reaction's badge", 400, false, "", "", 0, Reaction::fire, 120, 80, 304 - 20 - 8, 20},
      {"too narrow for anything", 100, true, "11:30", "", 4, std::nullopt, 0, 80, 0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MailRowFace face;
    face.title = "Maya Lindqvist";
    face.subtitle = "New track: Night Drive";
    face.pinned = c.pinned;
    face.time = c.time;
    face.eventGlyph = c.glyph;
    face.badgeCount = c.badgeCount;
    face.badgeReaction = c.reaction;
    const MailRowLayout layout = layoutMailRow(face, QSizeF(c.width, 72), measured());
    EXPECT_EQ(layout.avatar, QRectF(12, 8, 56, 56));
    // The two lines (20 + 2 + 18) centred together.
    EXPECT_EQ(layout.title.topLeft(), QPointF(80, 16));
    EXPECT_DOUBLE_EQ(layout.title.width(), c.titleWidth);
    EXPECT_DOUBLE_EQ(layout.subtitle.x(), c.subtitleX);
    EXPECT_DOUBLE_EQ(layout.subtitle.y(), 38);
    EXPECT_DOUBLE_EQ(layout.subtitle.width(), c.subtitleWidth);
    EXPECT_DOUBLE_EQ(layout.badge.width(), c.badgeWidth);
    if (c.pinned) {
      EXPECT_DOUBLE_EQ(layout.pin.x(), layout.title.right() + 6);
    } else {
      EXPECT_TRUE(layout.pin.isNull());
    }
    if (!c.time.isEmpty()) {
      // Right-aligned on the title's baseline.
      EXPECT_EQ(layout.timeBaseline, QPointF(c.width - 16 - 50, 16 + 15));
      if (c.width >= 200) {
        EXPECT_LE(layout.pin.right() + 8, layout.timeBaseline.x());
      }
    }
    if (c.badgeWidth > 0 && c.subtitleWidth > 0) {
      EXPECT_DOUBLE_EQ(layout.subtitle.right() + 8, layout.badge.x());
    }
    EXPECT_EQ(layout.eventGlyph.isNull(), c.glyph.isEmpty());
  }
}

TEST(MailRowLayout, TheNewsDotSitsOnTheAvatarsCorner) {
  MailRowFace face;
  EXPECT_TRUE(layoutMailRow(face, QSizeF(400, 80), measured()).newDot.isNull());
  face.newDot = true;
  EXPECT_EQ(layoutMailRow(face, QSizeF(400, 80), measured()).newDot, QRectF(60, 13, 7, 7));
}

}  // namespace
}  // namespace lyrette
