// An open menu on a real window, grabbed at fixed motion times: the card's bounds and the
// highlighted row against the motion's and the layout's numbers, and its keys.

#include "halcy/menu_layer/menu_layer_view.h"
#include "halcy/menu_layer/menu_blur_levels.h"
#include "halcy/menu_layer/menu_faces.h"
#include "halcy/menu_layer/menu_layer_frame.h"
#include "halcy/menu_layer/menu_rows_picture.h"
#include "halcy/menu_layer/menu_still.h"
#include "halcy/tests/quick_frames.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace halcy;
using halcy::testing::runUntil;

namespace {

const QColor kBackground(0, 0, 255);

QVariantList sampleEntries() {
  const auto row = [](QString title, QString icon = {}) {
    return QVariantMap{{"title", title}, {"icon", icon}};
  };
  QVariantMap checked = row("Newest first");
  checked.insert("state", "on");
  return {row("Reply", "reply"), row("Forward", "forward"), row("Copy link", "link"),
          QVariantMap{{"section", "Sort"}, {"items", QVariantList{checked, row("Oldest first")}}}};
}

struct MenuWindow {
  QQuickWindow window;
  HalcyMenuStill still;

  MenuWindow() {
    window.setColor(kBackground);
    window.resize(400, 420);
    still.setParentItem(window.contentItem());
    still.setSize({400, 420});
    still.setEntries(sampleEntries());
    still.setSourceRect({20, 20, 44, 44});
    still.setHighlightRow(1);
    window.show();
    EXPECT_TRUE(runUntil([this] { return window.isExposed(); }));
  }

  QImage at(double t) {
    still.setTime(t);
    QImage image;
    // The glass host builds its frame in its own polish; grab until two grabs agree.
    EXPECT_TRUE(runUntil([&] {
      QImage next = window.grabWindow();
      const bool same = !image.isNull() && next == image;
      image = next;
      return same;
    }));
    return image.convertToFormat(QImage::Format_RGB32);
  }

  HalcyMenuMotion& motion() { return *still.menuMotion(); }
};

int distance(QRgb a, QColor b) {
  return std::max({std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()),
                   std::abs(qBlue(a) - b.blue())});
}

// The bounds of every pixel that differs from the background by more than threshold.
QRect inkBounds(const QImage& image, int threshold) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (distance(image.pixel(x, y), kBackground) > threshold) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

}  // namespace

TEST(HalcyMenuLayerView, GrabbedAtFixedMotionTimes) {
  MenuWindow w;

  {
    SCOPED_TRACE("at the press nothing shows yet but a trace of the content");
    const QImage image = w.at(0);
    EXPECT_TRUE(inkBounds(image, 40).isNull()) << "bounds " << inkBounds(image, 40).x();
  }
  {
    SCOPED_TRACE("0.1 s: the glass is growing out of the button");
    const QImage image = w.at(0.1);
    const QRectF menu = w.motion().rootBlob().rect;
    const QRectF button = w.motion().buttonBlob().rect;
    ASSERT_GT(w.motion().progress(), 0.2);
    ASSERT_LT(w.motion().progress(), 0.95);
    const QRect ink = inkBounds(image, 40);
    const QRectF both = menu.united(button);
    EXPECT_NEAR(ink.left(), both.left(), 3);
    // Near a fusion radius of 20 the button's small blob has melted into the menu's glass.
    ASSERT_GT(w.motion().fusionRadius(), 15);
    ASSERT_LT(button.height(), 30);
    EXPECT_NEAR(ink.top(), menu.top(), 3);
    EXPECT_NEAR(ink.right() + 1, both.right(), 3);
    EXPECT_NEAR(ink.bottom() + 1, both.bottom(), 3);
  }
  {
    SCOPED_TRACE("0.5 s: the card and the highlighted row where the layout puts them");
    const QImage image = w.at(0.5);
    const QRectF menu = w.motion().rootBlob().rect;
    const QRect ink = inkBounds(image, 40);
    EXPECT_NEAR(ink.left(), menu.left(), 3);
    EXPECT_NEAR(ink.top(), menu.top(), 3);
    EXPECT_NEAR(ink.right() + 1, menu.right(), 3);
    EXPECT_NEAR(ink.bottom() + 1, menu.bottom(), 3);
    EXPECT_NEAR(menu.width(), 250, 4);

    const auto pill = halcyMenuHighlightPill(*w.motion().root(), 1);
    ASSERT_TRUE(pill);
    const QPointF origin = w.still.layer()->contentOrigin();
    const double scale = w.motion().contentScale();
    const auto place = [&](QPointF p) { return (origin + p * scale).toPoint(); };
    const QRectF r = pill->rect;
    // Left of the titles: inside the pill, then beside it on the card, then the row above.
    const QPoint inPill = place({r.left() + 6, r.center().y()});
    const QPoint beside = place({r.left() - 5, r.center().y()});
    const QPoint above = place({r.left() + 6, r.top() - 8});
    const QColor card = image.pixelColor(beside);
    EXPECT_GT(distance(image.pixel(inPill), card), 8);
    EXPECT_LE(distance(image.pixel(above), card), 3);
    // The pill's top and bottom edges fall where the layout says (past the corner's curve,
    // above and below the icon).
    const QPoint topEdge = place({r.left() + 22, r.top() + 2});
    const QPoint bottomEdge = place({r.left() + 22, r.bottom() - 2});
    EXPECT_LE(distance(image.pixel(place({r.left() + 22, r.top() - 2})), card), 3);
    EXPECT_LE(distance(image.pixel(place({r.left() + 22, r.bottom() + 2})), card), 3);
    EXPECT_GT(distance(image.pixel(topEdge), card), 8);
    EXPECT_GT(distance(image.pixel(bottomEdge), card), 8);
  }
}

TEST(HalcyMenuLayerView, TheSourceGlyphShowsAtThePressAndFadesAsTheMenuGrows) {
  MenuWindow w;
  w.still.setGlyph(QStringLiteral("more_horiz"));
  const QRect atPress = inkBounds(w.at(0), 40);
  ASSERT_FALSE(atPress.isNull());
  EXPECT_TRUE(QRect(20, 20, 44, 44).contains(atPress));
  w.at(0.5);
  EXPECT_EQ(w.still.layer()->frame()->shapes.glyphFade.opacity, 0);
}

namespace {

// How sharp a picture's edges are: the energy of its alpha's steps between neighbours per unit
// of alpha (a blur lowers it), measured at the size the picture is drawn.
double edgeEnergy(QImage image, QSize drawn) {
  image = image.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  double steps = 0;
  double mass = 0;
  for (int y = 0; y + 1 < image.height(); ++y) {
    for (int x = 0; x + 1 < image.width(); ++x) {
      const int a = qAlpha(image.pixel(x, y));
      const int right = qAlpha(image.pixel(x + 1, y)) - a;
      const int below = qAlpha(image.pixel(x, y + 1)) - a;
      steps += right * right + below * below;
      mass += double(a) * a;
    }
  }
  return mass > 0 ? steps / mass : 0;
}

double alphaMass(QImage image, QSize drawn) {
  image = image.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  double mass = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) mass += qAlpha(image.pixel(x, y));
  return mass;
}

}  // namespace

TEST(HalcyMenuLayerView, TheSourceGlyphBlursAsTheMenuGrowsOutOfIt) {
  MenuWindow w;
  w.still.setGlyph(QStringLiteral("more_horiz"));
  w.at(0);
  HalcyMenuLayerView* layer = w.still.layer();
  const QImage& sharp = layer->faceImage();
  ASSERT_FALSE(sharp.isNull());
  EXPECT_EQ(layer->shownFaceBlur(), 0) << "at the press the glyph is sharp";
  EXPECT_EQ(layer->shownFaceImage().cacheKey(), sharp.cacheKey());
  // Each blur the glyph passes through while it still shows, by its sigma.
  std::map<double, double> energy{{0.0, edgeEnergy(sharp, sharp.size())}};
  const double ink = alphaMass(sharp, sharp.size());
  for (double t = 0.004; t < 0.3; t += 0.004) {
    w.at(t);
    const HalcyMenuFade fade = layer->frame()->shapes.glyphFade;
    if (fade.opacity <= 0) break;
    const double expected = fade.blurs() ? std::round(fade.blur * 2) / 2 : 0;
    ASSERT_EQ(layer->shownFaceBlur(), expected) << t;
    const QImage& shown = layer->shownFaceImage();
    energy[expected] = edgeEnergy(shown, sharp.size());
    // The margin holds the spread ink: none is cut off.
    EXPECT_NEAR(alphaMass(shown, sharp.size()), ink, ink * 0.12) << t;
  }
  ASSERT_GE(energy.size(), 3u) << "the glyph fades out before it blurs";
  double previous = std::numeric_limits<double>::infinity();
  for (const auto& [blur, e] : energy) {
    EXPECT_LT(e, previous * 0.9) << "sigma " << blur;
    previous = e;
  }
}

namespace {

// A look whose top half is black and bottom half white, hidden as a source hides its own face
// while its menu is out.
class TwoToneLook : public QQuickPaintedItem {
 public:
  explicit TwoToneLook(QQuickItem* parent) : QQuickPaintedItem(parent) {}
  void paint(QPainter* painter) override {
    painter->fillRect(QRectF(0, 0, width(), height() / 2), Qt::black);
    painter->fillRect(QRectF(0, height() / 2, width(), height() / 2), Qt::white);
  }
};

}  // namespace

TEST(HalcyMenuLayerView, TheSourcesLookBlursFromItsPictureOnceItsCopyHasShownIt) {
  MenuWindow w;
  TwoToneLook look(w.window.contentItem());
  look.setPosition({20, 20});
  look.setSize({44, 44});
  look.setOpacity(0);
  w.still.setLook(&look);
  HalcyMenuLayerView* layer = w.still.layer();
  // How far the step from black to white has spread in the window, across the face's middle:
  // the lightness one pixel above the step between the two tones' own (0: a sharp step).
  const auto stepSpread = [&](const QImage& image) {
    const HalcyMenuShapes& shapes = layer->frame()->shapes;
    const QPointF c = shapes.buttonRect.center();
    const double s = shapes.buttonScale;
    const auto gray = [&](double dy) {
      return qGray(image.pixel(QPointF(c.x(), c.y() + dy).toPoint()));
    };
    const int dark = gray(-12 * s);
    const int light = gray(12 * s);
    EXPECT_GT(light - dark, 20) << "the look shows at opacity " << shapes.glyphFade.opacity;
    return double(gray(-1.5 * s) - dark) / std::max(1, light - dark);
  };
  {
    SCOPED_TRACE("at the press the live copy shows the look, sharp");
    const QImage image = w.at(0);
    ASSERT_TRUE(layer->look());
    EXPECT_TRUE(layer->look()->isVisible());
    EXPECT_LT(stepSpread(image), 0.1);
  }
  // The copy's layer is read back once it has been drawn.
  ASSERT_TRUE(runUntil([&] {
    w.window.grabWindow();
    return !layer->faceImage().isNull();
  }));
  {
    SCOPED_TRACE("the picture is upright, in a clear margin");
    const QImage& face = layer->faceImage();
    const int margin = (face.width() - 44) / 2;
    ASSERT_GT(margin, 0);
    EXPECT_LT(qGray(face.pixel(margin + 22, margin + 6)), 40);
    EXPECT_GT(qGray(face.pixel(margin + 22, margin + 38)), 215);
    EXPECT_EQ(qAlpha(face.pixel(2, 2)), 0);
  }
  // The first frame whose face shows a blur of a pixel or more.
  double t = 0;
  while (t < 0.3 && layer->shownFaceBlur() < 1) {
    t += 0.004;
    w.at(t);
  }
  ASSERT_GE(layer->shownFaceBlur(), 1) << "the look fades out before it blurs";
  {
    SCOPED_TRACE("blurred: the picture takes the copy's place and spreads the step");
    const QImage image = w.at(t);
    EXPECT_FALSE(layer->look()->isVisible());
    const QImage& sharp = layer->faceImage();
    EXPECT_LT(edgeEnergy(layer->shownFaceImage(), sharp.size()),
              edgeEnergy(sharp, sharp.size()) * 0.8);
    EXPECT_GT(stepSpread(image), 0.15) << "sigma " << layer->shownFaceBlur();
  }
  // Once the menu is open the face has gone.
  w.at(0.6);
  EXPECT_EQ(layer->shownFaceBlur(), 0);
  EXPECT_FALSE(layer->look()->isVisible());
}

TEST(HalcyMenuLayerView, KeysMoveTheHighlightAndChoose) {
  MenuWindow w;
  w.still.setHighlightRow(-1);
  w.at(1);
  ASSERT_TRUE(runUntil([&] { return w.still.layer()->hasActiveFocus(); }));
  const int rebuilds = w.still.layer()->rebuilds();
  QTest::keyClick(&w.window, Qt::Key_Down);
  EXPECT_EQ(w.motion().highlightRow(), 0);
  QTest::keyClick(&w.window, Qt::Key_Up);
  EXPECT_EQ(w.motion().highlightRow(), 0);
  QTest::keyClick(&w.window, Qt::Key_Down);
  QTest::keyClick(&w.window, Qt::Key_Down);
  EXPECT_EQ(w.motion().highlightRow(), 2);
  EXPECT_TRUE(runUntil([&] { return w.still.layer()->rebuilds() > rebuilds; }));
  QTest::keyClick(&w.window, Qt::Key_Return);
  w.still.setTime(1.1);
  EXPECT_EQ(w.motion().phase(), HalcyMenuMotion::Phase::closing);
  // A closing menu takes no keys.
  QTest::keyClick(&w.window, Qt::Key_Up);
  EXPECT_EQ(w.motion().highlightRow(), 2);
}

TEST(HalcyMenuLayerView, MovingWithinARowDoesNotRedrawTheRows) {
  MenuWindow w;
  w.still.setHighlightRow(-1);
  w.at(1);
  const QPointF origin = w.still.layer()->contentOrigin();
  const QRectF row = w.motion().root()->targets[1].rect;
  QTest::mousePress(&w.window, Qt::LeftButton, {}, (origin + row.center()).toPoint());
  EXPECT_EQ(w.motion().highlightRow(), 1);
  ASSERT_TRUE(runUntil([&] {
    return !w.still.layer()->structure() || w.still.layer()->structure()->highlightRow == 1;
  }));
  w.window.grabWindow();
  const int rebuilds = w.still.layer()->rebuilds();
  QTest::mouseMove(&w.window, (origin + row.center() + QPointF(40, 4)).toPoint());
  w.window.grabWindow();
  EXPECT_EQ(w.still.layer()->rebuilds(), rebuilds);
  QTest::mouseMove(&w.window, (origin + w.motion().root()->targets[2].rect.center()).toPoint());
  w.window.grabWindow();
  EXPECT_EQ(w.motion().highlightRow(), 2);
  EXPECT_GT(w.still.layer()->rebuilds(), rebuilds);
  QTest::mouseRelease(&w.window, Qt::LeftButton, {},
                      (origin + w.motion().root()->targets[2].rect.center()).toPoint());
}

TEST(HalcyMenuLayerView, WithoutAMotionTheLayerIsEmpty) {
  QQuickWindow window;
  window.setColor(kBackground);
  window.resize(200, 200);
  HalcyMenuLayerView layer(window.contentItem());
  layer.setSize({200, 200});
  window.show();
  ASSERT_TRUE(runUntil([&] { return window.isExposed(); }));
  EXPECT_TRUE(inkBounds(window.grabWindow().convertToFormat(QImage::Format_RGB32), 3).isNull());
  EXPECT_FALSE(layer.frame());
}

TEST(HalcyMenuLayerView, KeysTheLayerLeavesToOthers) {
  MenuWindow w;
  w.still.setHighlightRow(-1);
  w.at(1);
  HalcyMenuLayerView* layer = w.still.layer();
  const auto accepted = [&](int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(layer, &press);
    return press.isAccepted();
  };
  EXPECT_FALSE(accepted(Qt::Key_Escape)) << "there is no card to go back from";
  EXPECT_FALSE(accepted(Qt::Key_Return)) << "nothing is highlighted";
  EXPECT_FALSE(accepted(Qt::Key_Right));
  EXPECT_TRUE(accepted(Qt::Key_Down));
  EXPECT_TRUE(accepted(Qt::Key_Return));
}

TEST(HalcyMenuRowsPicture, MarksColoursAndTheHighlight) {
  const auto item = [](QString title, HalcyMenuState state, bool destructive) {
    return std::make_shared<const HalcyMenuItem>(std::move(title), std::nullopt, QString(),
                                                 HalcyMenuIconVisibility::automatic, true,
                                                 destructive, false, state);
  };
  const HalcyMenuEntries entries = {item("Checked", HalcyMenuState::on, false),
                                    item("Unchecked", HalcyMenuState::off, false),
                                    item("Delete", HalcyMenuState::mixed, true)};
  const auto layout =
      HalcyMenuLayout::build(entries, false, false, [](const QString&, double, int) { return 1; });
  const HalcyMenuAppearance& look = *HalcyMenuAppearance::light();
  const QImage rows =
      HalcyMenuRowsPicture{layout.get(), &look, 1, false, 1.0}.paint().convertToFormat(
          QImage::Format_ARGB32);
  ASSERT_EQ(rows.size(), QSize(250, 146));
  const auto inked = [&](QRect area, auto&& test) {
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (test(rows.pixelColor(x, y))) return true;
    return false;
  };
  const auto dark = [](QColor c) { return c.alpha() > 128 && c.lightness() < 100; };
  const auto red = [](QColor c) { return c.alpha() > 128 && c.red() > 200 && c.green() < 120; };
  // Mark columns: a tick on the checked row, nothing on the unchecked one, a red capsule on
  // the mixed destructive one.
  EXPECT_TRUE(inked(QRect(20, 10, 16, 42), dark));
  EXPECT_FALSE(inked(QRect(20, 52, 16, 42), [](QColor c) { return c.alpha() > 60; }));
  EXPECT_TRUE(inked(QRect(20, 94, 16, 42), red));
  // The destructive title is red; the others are not.
  EXPECT_TRUE(inked(QRect(52, 94, 120, 42), red));
  EXPECT_FALSE(inked(QRect(52, 10, 120, 42), red));
  // The pill of row 1: inset 10 on each side, not beyond.
  EXPECT_GT(rows.pixelColor(12, 73).alpha(), 0);
  EXPECT_EQ(rows.pixelColor(8, 73).alpha(), 0);
  EXPECT_EQ(rows.pixelColor(12, 30).alpha(), 0);
}

TEST(HalcyMenuRowsPicture, OnlyASelectedPaletteCellHasItsSquare) {
  const auto cell = [](HalcyMenuState state) {
    return std::make_shared<const HalcyMenuItem>(QStringLiteral("Cell"), std::nullopt, QString(),
                                                 HalcyMenuIconVisibility::automatic, true, false,
                                                 false, state);
  };
  for (const bool palette : {true, false}) {
    SCOPED_TRACE(palette ? "palette" : "small");
    const HalcyMenuEntries entries = {std::make_shared<const HalcyMenuSection>(
        HalcyMenuEntries{cell(HalcyMenuState::on), cell(HalcyMenuState::off)}, std::nullopt,
        palette, HalcyMenuElementSize::small)};
    const auto layout = HalcyMenuLayout::build(entries, false, false,
                                               [](const QString&, double, int) { return 1; });
    const QImage rows = HalcyMenuRowsPicture{layout.get(), HalcyMenuAppearance::light().get(),
                                             std::nullopt, false, 1.0}
                            .paint()
                            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(layout->placed.size(), 2u);
    // Inside the square's corner, clear of the (empty) icon.
    const QPointF selected = layout->placed[0].rect.center() + QPointF(-15, -15);
    const QPointF plain = layout->placed[1].rect.center() + QPointF(-15, -15);
    EXPECT_EQ(rows.pixelColor(selected.toPoint()).alpha() > 0, palette);
    EXPECT_EQ(rows.pixelColor(plain.toPoint()).alpha(), 0);
  }
}

TEST(HalcyMenuLayerView, TheClosingFadeBlursTheRows) {
  MenuWindow w;
  w.still.setHighlightRow(-1);
  w.at(1);
  HalcyMenuLayerView* layer = w.still.layer();
  EXPECT_EQ(layer->shownBlur(), 0);
  EXPECT_EQ(layer->shownRowsImage().cacheKey(), layer->rowsImage().cacheKey());
  const int drawn = layer->rebuilds();
  w.still.menuCommand([](HalcyMenuMotion& m, double now) { m.close(now); });
  w.at(1.05);
  const HalcyMenuFade faded = layer->frame()->faded;
  ASSERT_TRUE(faded.blurs()) << faded.blur << " " << faded.opacity;
  EXPECT_EQ(layer->shownBlur(), std::round(faded.blur * 2) / 2);
  // The rows' crisp strokes are spread out: no pixel keeps the full ink.
  const auto maxAlpha = [](const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) most = std::max(most, qAlpha(image.pixel(x, y)));
    return most;
  };
  EXPECT_LT(maxAlpha(layer->shownRowsImage()), maxAlpha(layer->rowsImage()) * 0.8);
  // Back to an open menu: the sharp picture again; closing and reopening drew no rows anew.
  w.still.menuCommand([](HalcyMenuMotion& m, double now) { m.open(now); });
  w.at(2.5);
  EXPECT_EQ(layer->shownBlur(), 0);
  EXPECT_EQ(layer->shownRowsImage().cacheKey(), layer->rowsImage().cacheKey());
  EXPECT_EQ(layer->rebuilds(), drawn);
}

TEST(HalcyMenuLayerView, DraggingALongMenuScrollsItAndChoosesNothing) {
  MenuWindow w;
  QVariantList rows;
  for (int i = 0; i < 16; ++i) rows.append(QVariantMap{{"title", QString("Row %1").arg(i)}});
  w.still.setEntries(rows);
  w.still.setHighlightRow(-1);
  w.at(1);
  HalcyMenuLayerView* layer = w.still.layer();
  ASSERT_TRUE(layer->structure() && layer->structure()->rootScrolls);
  const int slop = QGuiApplication::styleHints()->startDragDistance();
  const auto rowPoint = [&](int row) {
    return (layer->contentOrigin() + w.motion().root()->targets[row].rect.center()).toPoint();
  };

  // A press that moves less than the threshold still chooses its row.
  QPoint press = rowPoint(3);
  QTest::mousePress(&w.window, Qt::LeftButton, {}, press);
  EXPECT_EQ(w.motion().highlightRow(), 3) << "pressed";
  QTest::mouseMove(&w.window, press - QPoint(0, slop / 2));
  EXPECT_EQ(w.motion().highlightRow(), 3) << "moved";
  EXPECT_EQ(w.motion().rootScroll, 0);
  QTest::mouseRelease(&w.window, Qt::LeftButton, {}, press - QPoint(0, slop / 2));
  EXPECT_EQ(w.motion().highlightRow(), 3);

  w.still.setHighlightRow(-1);
  w.at(1);
  press = rowPoint(3);
  QTest::mousePress(&w.window, Qt::LeftButton, {}, press);
  EXPECT_EQ(w.motion().highlightRow(), 3);
  QTest::mouseMove(&w.window, press - QPoint(0, slop + 2));
  EXPECT_EQ(w.motion().rootScroll, 0) << "the card starts moving where the drag is";
  QTest::mouseMove(&w.window, press - QPoint(0, slop + 42));
  EXPECT_NEAR(w.motion().rootScroll, 40, 0.5);
  ASSERT_TRUE(w.motion().pointer());
  EXPECT_TRUE(w.motion().pointer()->passive);
  EXPECT_EQ(w.motion().highlightRow(), std::nullopt);
  // The picture moves with the scroll; the release over another row chooses nothing.
  w.window.grabWindow();
  EXPECT_NEAR(layer->contentOrigin().y(), w.motion().contentRect().top() - 40, 0.5);
  QTest::mouseRelease(&w.window, Qt::LeftButton, {}, press - QPoint(0, slop + 42));
  EXPECT_EQ(w.motion().highlightRow(), std::nullopt);
  // Dragging past the end stops at the last row.
  const double range = w.motion().root()->height - w.motion().rootHeight();
  press = rowPoint(6);
  QTest::mousePress(&w.window, Qt::LeftButton, {}, press);
  QTest::mouseMove(&w.window, press - QPoint(0, slop + 1));
  QTest::mouseMove(&w.window, press - QPoint(0, 2000));
  EXPECT_NEAR(w.motion().rootScroll, range, 1e-6);
  QTest::mouseRelease(&w.window, Qt::LeftButton, {}, press - QPoint(0, 2000));
}

TEST(HalcyMenuRowsPicture, BlurSpreadsInkAsAGaussianAndKeepsIt) {
  QImage dot(101, 41, QImage::Format_ARGB32_Premultiplied);
  dot.fill(Qt::transparent);
  dot.setPixel(50, 20, qRgba(255, 255, 255, 255));
  EXPECT_EQ(halcyMenuBlurred(dot, 0.3), dot) << "too small a sigma to show";
  // Small sigmas take the exact kernel, larger ones three boxes each way.
  for (const double sigma : {0.5, 0.7, 1.0, 2.5, 4.0}) {
    const QImage blurred = halcyMenuBlurred(dot, sigma);
    double total = 0;
    double spread = 0;
    for (int x = 0; x < blurred.width(); ++x) {
      for (int y = 0; y < blurred.height(); ++y) {
        const int a = qAlpha(blurred.pixel(x, y));
        total += a;
        spread += a * (x - 50.0) * (x - 50.0);
      }
      EXPECT_EQ(qAlpha(blurred.pixel(x, 20)), qAlpha(blurred.pixel(100 - x, 20))) << sigma;
    }
    EXPECT_NEAR(total, 255, 255 * 0.15) << sigma;
    EXPECT_NEAR(std::sqrt(spread / total), sigma, sigma * 0.2) << sigma;
  }
}

TEST(HalcyMenuLayerView, AMovingMenuCastsItsShadowAndTheRestingGlassTakesItOver) {
  MenuWindow w;
  w.still.setHighlightRow(-1);
  const QImage moving = w.at(0.1);
  HalcyMenuLayerView* layer = w.still.layer();
  ASSERT_TRUE(layer->movingShadow().shown());
  const QRectF card = layer->frame()->shapes.menuShape.outerRect();
  // Just below the card's bottom edge the background is shaded; far below it is not.
  const QPoint below(static_cast<int>(card.center().x()), static_cast<int>(card.bottom()) + 6);
  EXPECT_GT(distance(moving.pixel(below), kBackground), 2);
  EXPECT_LT(qBlue(moving.pixel(below)), 255);
  EXPECT_EQ(distance(moving.pixel(below + QPoint(0, 80)), kBackground), 0);
  w.at(1.5);
  EXPECT_FALSE(layer->movingShadow().shown()) << "at rest the glass draws the exact shadow";
}

TEST(HalcyMenuRowsPicture, ShadowPiecesStretchTheEdgesAndKeepTheCorners) {
  const HalcyMenuShadowSprite sprite =
      halcyMenuShadowSprite(16, {QColor(0, 0, 0, 80), QPointF(0, 6), 24, 0}, 2);
  const double corner = sprite.radius + sprite.pad;
  ASSERT_EQ(sprite.image.width(), static_cast<int>(std::ceil((34 + 2 * sprite.pad) * 2)));
  // Clear inside the shape: no shadow under the glass.
  const int middle = sprite.image.width() / 2;
  EXPECT_EQ(qAlpha(sprite.image.pixel(middle, middle)), 0);
  EXPECT_GT(qAlpha(sprite.image.pixel(middle, static_cast<int>((sprite.pad + 34 + 4) * 2))), 0);

  const QRectF shape(100, 100, 250, 300);
  const auto pieces = halcyMenuShadowPieces(shape, sprite);
  ASSERT_EQ(pieces.size(), 8u);
  QRectF covered;
  for (const auto& piece : pieces) covered |= piece.target;
  EXPECT_EQ(covered, shape.adjusted(-sprite.pad, -sprite.pad, sprite.pad, sprite.pad));
  // The top-left corner keeps the sprite's size; the top edge stretches its middle pixels.
  EXPECT_EQ(pieces[0].target.size(), QSizeF(corner, corner));
  EXPECT_EQ(pieces[0].source, QRectF(0, 0, corner * 2, corner * 2));
  EXPECT_EQ(pieces[1].target.width(), shape.width() + 2 * sprite.pad - 2 * corner);
  EXPECT_EQ(pieces[1].source.width(), 4);

  // A shape smaller than two corners: the corners shrink to meet, the edges vanish.
  const auto small = halcyMenuShadowPieces(QRectF(0, 0, 20, 20), sprite);
  ASSERT_EQ(small.size(), 4u);
  const double half = (20 + 2 * sprite.pad) / 2;
  for (const auto& piece : small) EXPECT_EQ(piece.target.size(), QSizeF(half, half));
  EXPECT_TRUE(halcyMenuShadowPieces(QRectF(), sprite).empty());
}
