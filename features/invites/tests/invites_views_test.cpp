#include "core/app/theme/app_palette.h"
#include "core/data/models/invite_link.h"
#include "core/l10n/app_localizations.h"
#include "features/invites/screen/invites_sheet.h"
#include "features/invites/screen/limit_dial_model.h"
#include "features/invites/screen/qr_grid.h"
#include "features/invites/tests/qr_decode.h"
#include "features/invites/views/invite_qr_code.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace lyrette;
using lyrette::testing::decode;

namespace {

const AppLocalizations& en() {
  return AppLocalizations::lookup(QLocale(QLocale::English));
}

QString linkOf(const QString& token) {
  return InviteLink::fromToken(token)->uri().toString();
}

PendingInvite inviteWith(std::optional<int> limit, int used, std::optional<QString> trackName,
                         MediaStatus status = MediaStatus::ready) {
  PendingInvite invite{.id = "inv-1", .link = linkOf("tok-1"), .usageLimit = limit, .used = used};
  if (trackName || status != MediaStatus::ready) {
    Track track;
    track.name = trackName;
    track.status = status;
    track.artistName = QStringLiteral("Ada Lane");
    invite.letter = InviteLetter{.media = track};
  }
  return invite;
}

QImage render(const QString& link, bool hasLetter, const QString& vibe, Brightness brightness,
              double side = 320) {
  // A margin of the page around the paper, as the card shows it.
  QImage image(int(side) + 40, int(side) + 40, QImage::Format_RGB32);
  image.fill(brightness == Brightness::dark ? QColor("#18181b") : QColor("#ffffff"));
  QPainter painter(&image);
  painter.translate(20, 20);
  InviteQrCode::draw(painter, AppPalette::paper(brightness), QrSymbol::encode(link), side,
                     hasLetter, vibe);
  return image;
}

// A version-1 symbol (21 modules) dark where `dark` says, light elsewhere.
QrSymbol symbolOf(const QList<QPoint>& dark) {
  QVector<bool> bits(21 * 21);
  for (const QPoint& p : dark) bits[p.y() * 21 + p.x()] = true;
  return QrSymbol(21, bits);
}

}  // namespace

TEST(InvitesSheetTexts, SubtitlesJoinTheLetterAndTheUsage) {
  struct Case {
    PendingInvite invite;
    QString expected;
  };
  const QList<Case> cases{
      {inviteWith(5, 2, QString("Night Drive")), "With Night Drive, 2 of 5 joined"},
      {inviteWith(std::nullopt, 0, std::nullopt), "Nobody yet, no limit"},
      {inviteWith(std::nullopt, 3, std::nullopt), "3 joined, no limit"},
      {inviteWith(1, 0, std::nullopt), "0 of 1 joined"},
      {inviteWith(1, 0, std::nullopt, MediaStatus::pending),
       "With Finding the track..., 0 of 1 joined"},
  };
  for (const Case& c : cases) EXPECT_EQ(inviteSubtitle(c.invite, en()), c.expected);
  EXPECT_EQ(inviteLetterLine(*inviteWith(5, 2, QString("Night Drive")).letter, en()),
            "Night Drive · Ada Lane");
}

TEST(InvitesSheetTexts, TitlesLimitsAndHostLines) {
  PendingInvite invite = inviteWith(1, 0, std::nullopt);
  EXPECT_EQ(InvitesSheet::rowOf(invite, en()).value("title").toString(), "Invite");
  EXPECT_EQ(InvitesSheet::rowOf(invite, en()).value("limitText").toString(), "1 person");
  invite.label = QStringLiteral("For <b>Sam</b>");
  invite.usageLimit = std::nullopt;
  EXPECT_EQ(InvitesSheet::rowOf(invite, en()).value("title").toString(), "For <b>Sam</b>");
  EXPECT_EQ(InvitesSheet::rowOf(invite, en()).value("limitText").toString(), "No limit");

  const QUrl url(linkOf("abc-123"));
  EXPECT_EQ(inviteHostLine(url.toString()), url.host() + url.path());
  EXPECT_TRUE(url.path().endsWith("abc-123"));
  EXPECT_EQ(inviteHostLine("lyrette://i/abc-123"), "i/abc-123");
  EXPECT_EQ(inviteHostLine("not a link"), "");
  EXPECT_EQ(inviteHostLine(""), "");
}

TEST(InvitesSheetCreate, ArgumentsTrimTheLabelAndKeepTheDialsLimit) {
  struct Case {
    QString label;
    std::optional<int> limit;
    InviteCreateArguments expected;
  };
  const QList<Case> cases{
      {"", 1, {std::nullopt, 1}},                           // the dial left alone
      {"   ", std::nullopt, {std::nullopt, std::nullopt}},  // first slot, spaces only
      {"  Sam from work ", 3, {QString("Sam from work"), 3}},
      {"\tAna\n", 100, {QString("Ana"), 100}},
  };
  for (const Case& c : cases) EXPECT_EQ(inviteCreateArguments(c.label, c.limit), c.expected);
}

TEST(InvitesSheetPaste, FindsTheFirstLinkInASentence) {
  EXPECT_EQ(invitePasteToken("Hey! Join me here: " + linkOf("abc-123") + ", see you there."),
            "abc-123");
  EXPECT_EQ(invitePasteToken(linkOf("first") + " or " + linkOf("second")), "first");
  EXPECT_EQ(invitePasteToken(QString("lyrette://i/from-scheme")), "from-scheme");
  EXPECT_FALSE(invitePasteToken(QString("Just some words, no link at all")));
  EXPECT_FALSE(invitePasteToken(QString("https://example.com/other/path")));
  EXPECT_FALSE(invitePasteToken(QString()));
  EXPECT_FALSE(invitePasteToken(std::nullopt));  // an empty clipboard
}

TEST(LimitDial, TapsRoundToWholeSlotsAndStayOnTheWheel) {
  const double w = 320;
  struct Case {
    int selected;
    double x;
    int target;
  };
  const QList<Case> cases{
      {1, w / 2, 1},      {1, w / 2 + 23.9, 1}, {1, w / 2 + 24, 2},  // halves away from zero
      {1, w / 2 - 24, 0}, {1, w / 2 - 23.9, 1}, {1, w / 2 + 48, 2},     {1, w / 2 + 120, 4},
      {0, 0, 0},          {100, w, 100},        {99, w / 2 + 100, 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LimitDialModel::tapTarget(c.selected, c.x, w), c.target) << c.selected << " " << c.x;
  }
}

TEST(LimitDial, CommittedNumbersAreClampedAndLimitsAreWorded) {
  EXPECT_EQ(LimitDialModel::commitTarget("0"), 1);
  EXPECT_EQ(LimitDialModel::commitTarget("250"), 100);
  EXPECT_EQ(LimitDialModel::commitTarget("999"), 100);
  EXPECT_EQ(LimitDialModel::commitTarget(" 7 "), 7);
  EXPECT_FALSE(LimitDialModel::commitTarget(""));
  EXPECT_FALSE(LimitDialModel::commitTarget("abc"));

  EXPECT_EQ(LimitDialModel::describe(std::nullopt, en()), "No limit");
  EXPECT_EQ(LimitDialModel::describe(1, en()), "1 person");
  EXPECT_EQ(LimitDialModel::describe(42, en()), "42 people");
}

TEST(LimitDial, StartsOnOneSilentlyAndTheFieldCommitsClamped) {
  ManualClock clock;
  LimitDialModel dial(clock);
  QSignalSpy picked(&dial, &LimitDialModel::picked);
  EXPECT_EQ(dial.value(), 1);
  EXPECT_EQ(picked.count(), 0);

  dial.tap(160, 320);  // the centred slot opens the field with its number
  ASSERT_TRUE(dial.editing());
  EXPECT_EQ(dial.fieldText(), "1");
  dial.commit("250");
  EXPECT_FALSE(dial.editing());
  EXPECT_EQ(dial.value(), 100);
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked.last().first().toInt(), 100);

  dial.jumpTo(0);
  dial.tap(160, 320);  // no limit: an empty field
  EXPECT_EQ(dial.fieldText(), "");
  dial.commit("");  // left empty: back to the wheel without a change
  EXPECT_FALSE(dial.editing());
  EXPECT_FALSE(dial.value());
  EXPECT_EQ(picked.count(), 2);
  EXPECT_TRUE(picked.last().first().isNull());
}

TEST(LimitDial, TheMouseWheelRaisesDownwardsAndSettlesAfterEightyMilliseconds) {
  ManualClock clock;
  LimitDialModel dial(clock);
  QSignalSpy picked(&dial, &LimitDialModel::picked);

  dial.wheel(30, false);  // a trackpad: nothing
  EXPECT_EQ(dial.position(), 1);

  dial.wheel(30, true);  // down: towards higher values, between two slots
  dial.wheel(30, true);
  EXPECT_DOUBLE_EQ(dial.position(), 1 + 60.0 / 48);
  clock.advance(std::chrono::milliseconds(79));
  EXPECT_DOUBLE_EQ(dial.position(), 1 + 60.0 / 48);  // still held by the wheel
  clock.advance(std::chrono::milliseconds(1));
  clock.advance(std::chrono::milliseconds(400));
  EXPECT_EQ(dial.position(), 2);  // settled on the nearest whole slot
  EXPECT_EQ(dial.value(), 2);
  EXPECT_EQ(picked.count(), 1);
  EXPECT_EQ(dial.clicks(), 1);

  dial.wheel(-96, true);  // up lowers it
  clock.advance(std::chrono::milliseconds(500));
  EXPECT_EQ(dial.position(), 0);
  EXPECT_FALSE(dial.value());
  EXPECT_TRUE(picked.last().first().isNull());
}

TEST(LimitDial, ATapAnimatesWithoutClicksAndDragsClickAgain) {
  ManualClock clock;
  LimitDialModel dial(clock);
  QSignalSpy picked(&dial, &LimitDialModel::picked);

  dial.tap(160 + 96, 320);  // two slots to the right
  EXPECT_TRUE(dial.tapAnimating());
  clock.advance(std::chrono::milliseconds(250));
  EXPECT_FALSE(dial.tapAnimating());
  EXPECT_EQ(dial.value(), 3);
  ASSERT_EQ(picked.count(), 2);  // 2 on the way, then 3
  EXPECT_EQ(picked.at(0).first().toInt(), 2);
  EXPECT_EQ(dial.clicks(), 0);

  dial.hold();
  dial.dragStart();
  dial.dragUpdate(-50);  // to the left brings higher values
  dial.dragEnd(0);
  clock.advance(std::chrono::milliseconds(400));
  EXPECT_EQ(dial.value(), 4);
  EXPECT_EQ(dial.clicks(), 1);

  dial.dragStart();
  dial.dragUpdate(10);
  dial.dragEnd(-2000);  // a fling to the left carries on and snaps
  clock.advance(std::chrono::milliseconds(600));
  EXPECT_EQ(dial.position(), std::round(dial.position()));
  EXPECT_GT(dial.value().value_or(0), 10);

  dial.decrease();  // the accessibility action goes to the slot as a tap does
  clock.advance(std::chrono::milliseconds(250));
  EXPECT_EQ(dial.position(), std::round(dial.position()));
}

TEST(QrGridGeometry, ClearanceCutsSmallHolesInSmallSymbolsOnly) {
  struct Case {
    int n;
    double d;
    double m;
    double expected;
  };
  const QList<Case> cases{
      {21, 56, 320.0 / 29, 28 / (320.0 / 29) + 1},  // 37 of 441 modules: a hole
      {21, 56, 10, 0},                              // 45 of 441: more than a tenth
      {41, 56, 320.0 / 49, 28 / (320.0 / 49) + 1},  // version 6 still gets one
      {45, 56, 20, 0},                              // version 7 never does
      {21, 56, 0, 0},                               // no room at all
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(QrGrid::clearanceFor(c.n, c.d, c.m), c.expected, 1e-9) << c.n << " " << c.m;
  }
  EXPECT_EQ(QrGrid::of(symbolOf({}), 56, 0).moduleSize(), 0);
  EXPECT_EQ(QrGrid::of(symbolOf({}), std::nullopt, 320).clearance(), 0);
}

TEST(QrGridGeometry, EyesAndHoleHaveSharpBoundaries) {
  const QrGrid grid = QrGrid::of(symbolOf({}), 56, 320);  // clearance 3.5375
  ASSERT_NEAR(grid.clearance(), 3.5375, 1e-9);
  EXPECT_TRUE(grid.inEye(6, 6));
  EXPECT_FALSE(grid.inEye(7, 6));
  EXPECT_FALSE(grid.inEye(6, 7));
  EXPECT_TRUE(grid.inEye(0, 14));
  EXPECT_FALSE(grid.inEye(0, 13));
  EXPECT_TRUE(grid.inEye(14, 0));
  EXPECT_FALSE(grid.inEye(13, 0));
  EXPECT_FALSE(grid.inEye(14, 14));  // no eye at the bottom right

  EXPECT_EQ(grid.distance(10, 10), 0);
  EXPECT_TRUE(grid.inHole(10, 13));   // 3 modules away
  EXPECT_FALSE(grid.inHole(10, 14));  // 4
  EXPECT_TRUE(grid.inHole(12, 12));   // 2.83
  EXPECT_FALSE(grid.inHole(13, 12));  // 3.61
}

TEST(QrGridGeometry, RunsMergeVerticallyAndSkipEyesAndHole) {
  // Column 9: rows 2-4 and 6 dark; column 11: row 2; (3,3) and (15,2) inside eyes;
  // (10,10) in the hole; column 3 rows 8-9 just below the eye.
  const QrSymbol symbol = symbolOf(
      {{9, 2}, {9, 3}, {9, 4}, {9, 6}, {11, 2}, {3, 3}, {15, 2}, {10, 10}, {3, 8}, {3, 9}});
  const QrGrid grid = QrGrid::of(symbol, 56, 290);  // m = 10, too small for a hole
  ASSERT_EQ(grid.clearance(), 0);
  const double m = grid.moduleSize();
  const double inset = 0.09 * m;
  auto run = [&](int x, int y0, int y1) {
    return QRectF(QPointF(x * m + inset, y0 * m + inset),
                  QPointF((x + 1) * m - inset, y1 * m - inset));
  };
  QVector<QRectF> expected{run(3, 8, 10), run(9, 2, 5), run(9, 6, 7), run(10, 10, 11),
                           run(11, 2, 3)};
  const QVector<QRectF> runs = grid.runs();
  ASSERT_EQ(runs.size(), expected.size());
  for (int i = 0; i < runs.size(); ++i) {
    EXPECT_NEAR(runs[i].left(), expected[i].left(), 1e-9);
    EXPECT_NEAR(runs[i].top(), expected[i].top(), 1e-9);
    EXPECT_NEAR(runs[i].bottom(), expected[i].bottom(), 1e-9);
    EXPECT_NEAR(runs[i].width(), 0.82 * m, 1e-9);
  }

  const QrGrid holed = QrGrid::of(symbol, 56, 320);
  ASSERT_GT(holed.clearance(), 0);
  EXPECT_EQ(holed.runs().size(), 4);  // (10,10) falls in the hole
  EXPECT_EQ(holed.inkPath().fillRule(), Qt::OddEvenFill);
  EXPECT_TRUE(
      holed.inkPath().contains(QPointF(3.5 * holed.moduleSize(), 3.5 * holed.moduleSize())));
  EXPECT_FALSE(
      holed.inkPath().contains(QPointF(1.5 * holed.moduleSize(), 3.5 * holed.moduleSize())));
}

TEST(QrGridGeometry, EyesAndPaperAreRoundedSuperellipses) {
  // Where a rounded superellipse and circular-arc corners of the same radius part: near the
  // start of the corner the superellipse already leaves the straight side.
  const QrGrid grid = QrGrid::of(symbolOf({}), std::nullopt, 2900);  // m = 100
  ASSERT_DOUBLE_EQ(grid.moduleSize(), 100);
  const QPointF nearCentreCorner(200 + 1.8, 200 + 75.9);  // by the eye's solid centre
  QPainterPath arcs;
  arcs.addRoundedRect(QRectF(200, 200, 300, 300), 90, 90);
  EXPECT_TRUE(arcs.contains(nearCentreCorner));
  EXPECT_FALSE(grid.eyesPath().contains(nearCentreCorner));
  EXPECT_TRUE(grid.eyesPath().contains(QPointF(350, 350)));   // the centre is solid
  EXPECT_FALSE(grid.eyesPath().contains(QPointF(150, 350)));  // the ring's inner gap

  const QRectF paper(0, 0, 320, 320);
  const QPointF nearPaperCorner(0.48, 20.24);
  QPainterPath arcPaper;
  arcPaper.addRoundedRect(paper, InviteQrCode::paperRadius, InviteQrCode::paperRadius);
  EXPECT_TRUE(arcPaper.contains(nearPaperCorner));
  EXPECT_FALSE(InviteQrCode::paperOutline(paper).contains(nearPaperCorner));
}

TEST(QrGridGeometry, TheInkPictureCoversWhatTheInkPathHolds) {
  // A pixel wholly inside the path is all ink, one wholly outside none, at any scale and
  // sub-pixel offset. The top-left corner holds an eye, dots and a run of three.
  const QrSymbol symbol = symbolOf({{9, 2}, {9, 3}, {9, 4}, {11, 2}, {8, 8}, {10, 9}, {2, 9}});
  const QrGrid grid = QrGrid::of(symbol, std::nullopt, 290);  // m = 10
  // Only the corner, so that each look-up is quick.
  QPainterPath corner;
  corner.addRect(QRectF(0, 0, 125, 125));
  const QPainterPath path = grid.inkPath().intersected(corner);
  for (const auto& [scale, offset] :
       {std::pair{1.0, QPointF(0, 0)}, std::pair{2.0, QPointF(0.3, 0.7)}}) {
    SCOPED_TRACE(scale);
    const QImage ink = grid.inkImage(QColor("#101418"), scale, offset);
    ASSERT_FALSE(ink.isNull());
    int inside = 0;
    int outside = 0;
    const int reach = int(std::ceil(120 * scale));
    for (int y = 0; y < reach; ++y) {
      for (int x = 0; x < reach; ++x) {
        const QRectF pixel((QPointF(x, y) - offset) / scale, QSizeF(1, 1) / scale);
        const int alpha = qAlpha(ink.pixel(x, y));
        if (path.contains(pixel)) {
          ++inside;
          ASSERT_GT(alpha, 247) << "at " << x << "," << y;
        } else if (!path.intersects(pixel)) {
          ++outside;
          ASSERT_LT(alpha, 8) << "at " << x << "," << y;
        }
      }
    }
    EXPECT_GT(inside, reach * reach / 10);
    EXPECT_GT(outside, reach * reach / 3);
  }
}

TEST(QrCode, EncodesAtLevelHInTheSmallestVersion) {
  const auto symbol = QrSymbol::encode(linkOf("abc-123"));
  ASSERT_TRUE(symbol);
  EXPECT_EQ(symbol->size(), 17 + 4 * symbol->version());
  EXPECT_LE(symbol->version(), 6);

  // Longer than any version holds at level H: no code, and drawing it paints the paper only.
  const QString tooLong = "https://example.com/i/" + QString(3000, QLatin1Char('a'));
  EXPECT_FALSE(QrSymbol::encode(tooLong));
  const QImage image = render(tooLong, true, "joy", Brightness::light);
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor("#ffffff"));
  EXPECT_TRUE(decode(image).isEmpty());

  // A NUL would cut the link short in the code: such a link gets none.
  const QString cut = linkOf("abc") + QChar(0) + QStringLiteral("@elsewhere.example");
  EXPECT_FALSE(QrSymbol::encode(cut));
  EXPECT_TRUE(decode(render(cut, false, "", Brightness::light)).isEmpty());
}

TEST(QrCode, RenderedCodesDecodeBackToTheirLinks) {
  const QString link = linkOf("k3J9-xQ2w");
  struct Case {
    bool hasLetter;
    QString vibe;
    Brightness brightness;
  };
  const QList<Case> cases{
      {false, "", Brightness::light},
      {false, "", Brightness::dark},
      {true, "joy", Brightness::light},
      {true, "", Brightness::dark},  // the default ink in the hole
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(render(link, c.hasLetter, c.vibe, c.brightness)), QStringList{link})
        << c.hasLetter << " " << c.vibe.toStdString();
  }
  // On a screen of ratio 2, laid at a fraction of a pixel: still a code that reads.
  QImage sharp(2 * 360, 2 * 360, QImage::Format_RGB32);
  sharp.setDevicePixelRatio(2);
  sharp.fill(Qt::white);
  {
    QPainter painter(&sharp);
    painter.translate(20.3, 20.7);
    InviteQrCode::draw(painter, AppPalette::paper(Brightness::light), QrSymbol::encode(link), 320,
                       true, "joy");
  }
  EXPECT_EQ(decode(sharp), QStringList{link});
  // In the dark theme the code is still dark ink on white paper.
  const QImage dark = render(link, false, "", Brightness::dark);
  EXPECT_EQ(dark.pixelColor(20 + 16, 20 + 160), QColor("#ffffff"));
}

TEST(QrCode, ALetterInviteHasAHoleWithItsDisc) {
  const QString link = linkOf("k3J9-xQ2w");
  const auto symbol = QrSymbol::encode(link);
  ASSERT_TRUE(symbol);
  const QrGrid plain = QrGrid::of(*symbol, std::nullopt, 320);
  const QrGrid letter = QrGrid::of(*symbol, 56, 320);
  EXPECT_EQ(plain.clearance(), 0);
  ASSERT_GT(letter.clearance(), 0);
  EXPECT_LT(letter.runs().size(), plain.runs().size() + 1);

  // The centre shows the disc, not paper.
  const QImage withDisc = render(link, true, "joy", Brightness::light);
  EXPECT_NE(withDisc.pixelColor(withDisc.width() / 2 + 20, withDisc.height() / 2),
            QColor("#ffffff"));
  // Too narrow for the disc to leave nine tenths of the modules: no hole.
  EXPECT_EQ(QrGrid::of(*symbol, 56, 120).clearance(), 0);
}
