// The shown painted item on the software scene graph draws its picture from a node of its own:
// each window below is compared pixel for pixel with the same scene drawn by Qt's own painted
// item, through the changes that must not leave a stale picture behind.

#include "halcy/painting/shown_painted_item.h"
#include "halcy/tests/quick_frames.h"

#include <QtQuick/private/qquickitem_p.h>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRenderNode>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

using namespace halcy;
using halcy::testing::runUntil;

namespace {

// Antialiased edges, a translucent fill, a line and text: what a row face or a ring draws.
template <class Base>
class PictureProbe : public Base {
 public:
  explicit PictureProbe(QQuickItem* parent = nullptr) : Base(parent) {
    this->setAntialiasing(true);
  }

  QColor ink = QColor(200, 40, 40);
  int paints = 0;

  void paint(QPainter* painter) override {
    ++paints;
    const QRectF box(0, 0, this->width(), this->height());
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(30, 120, 200, 160));
    painter->drawRoundedRect(box.adjusted(2.5, 2.5, -2.5, -2.5), 9, 9);
    painter->setPen(QPen(ink, 1.5));
    painter->drawLine(box.topLeft(), box.bottomRight());
    painter->drawText(box, Qt::AlignCenter, QStringLiteral("Ag 12"));
  }
};

// The same probe, painted in place at each draw.
class InPlaceProbe : public PictureProbe<HalcyShownPaintedItem> {
 public:
  explicit InPlaceProbe(QQuickItem* parent = nullptr) : PictureProbe(parent) {
    setPaintsInPlace(true);
  }
};

// A probe under a clipping parent and a mover, with a small painted cover that can pass over it.
template <class Base, class Probe = PictureProbe<Base>>
struct ProbeScene {
  QQuickWindow window;
  QQuickItem clipper{window.contentItem()};
  QQuickItem mover{&clipper};
  Probe probe{&mover};
  PictureProbe<Base> cover{window.contentItem()};

  ProbeScene() {
    window.setColor(QColor(250, 248, 240));
    window.resize(180, 140);
    clipper.setPosition({10, 12});
    clipper.setSize({110, 80});
    clipper.setClip(true);
    probe.setSize({130, 60});
    cover.setSize({24, 24});
    cover.setPosition({140, 100});
    cover.ink = Qt::darkGreen;
    window.show();
  }
};

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 256;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
    }
  }
  return largest;
}

// Where two frames differ first, for the failure message.
QString firstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return QStringLiteral("sizes differ");
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) {
        return QStringLiteral("(%1, %2): %3 against %4")
            .arg(x)
            .arg(y)
            .arg(a.pixel(x, y), 8, 16)
            .arg(b.pixel(x, y), 8, 16);
      }
    }
  }
  return {};
}

// The changes that must not leave a stale picture behind, applied alike to two scenes.
struct Case {
  const char* name;
  std::function<void(QQuickItem& mover, QQuickPaintedItem& probe, QQuickPaintedItem& cover,
                     QColor& ink)>
      change;
};

const std::vector<Case>& everyChange() {
  static const std::vector<Case> cases = {
      {"first frame", [](QQuickItem&, QQuickPaintedItem&, QQuickPaintedItem&, QColor&) {}},
      {"half opacity", [](QQuickItem& mover, QQuickPaintedItem&, QQuickPaintedItem&,
                          QColor&) { mover.setOpacity(0.5); }},
      {"moved by a fraction, past the clip",
       [](QQuickItem& mover, QQuickPaintedItem&, QQuickPaintedItem&, QColor&) {
         mover.setPosition({-13.5, 7.25});
       }},
      {"hidden", [](QQuickItem&, QQuickPaintedItem& probe, QQuickPaintedItem&,
                    QColor&) { probe.setVisible(false); }},
      {"shown again", [](QQuickItem&, QQuickPaintedItem& probe, QQuickPaintedItem&,
                         QColor&) { probe.setVisible(true); }},
      {"resized",
       [](QQuickItem&, QQuickPaintedItem& probe, QQuickPaintedItem&, QColor&) {
         probe.setSize({70, 95});
       }},
      {"repainted in a new ink",
       [](QQuickItem&, QQuickPaintedItem& probe, QQuickPaintedItem&, QColor& ink) {
         ink = QColor(20, 20, 160);
         probe.update();
       }},
      {"a cover passing over a part of it",
       [](QQuickItem&, QQuickPaintedItem&, QQuickPaintedItem& cover, QColor&) {
         cover.setPosition({40, 30});
       }},
      {"the cover gone again",
       [](QQuickItem&, QQuickPaintedItem&, QQuickPaintedItem& cover, QColor&) {
         cover.setPosition({150, 110});
       }},
      {"opaque again, scaled up",
       [](QQuickItem& mover, QQuickPaintedItem&, QQuickPaintedItem&, QColor&) {
         mover.setOpacity(1);
         mover.setScale(1.3);
       }},
  };
  return cases;
}

}  // namespace

TEST(HalcyShownPaintedItem, DrawsWhatQtsPaintedItemDrawsThroughEveryChange) {
  ProbeScene<QQuickPaintedItem> reference;
  ProbeScene<HalcyShownPaintedItem> shown;
  ASSERT_TRUE(runUntil([&] { return reference.probe.paints > 0 && shown.probe.paints > 0; }));
  for (const Case& each : everyChange()) {
    SCOPED_TRACE(each.name);
    each.change(reference.mover, reference.probe, reference.cover, reference.probe.ink);
    each.change(shown.mover, shown.probe, shown.cover, shown.probe.ink);
    const QImage expected = reference.window.grabWindow();
    const QImage seen = shown.window.grabWindow();
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(firstDifference(seen, expected), QString());
  }
  // The picture came from the item's own node, not from Qt's painter node.
  const auto ownNode = [&] {
    return dynamic_cast<QSGRenderNode*>(QQuickItemPrivate::get(&shown.probe)->paintNode) != nullptr;
  };
  EXPECT_TRUE(ownNode());

  // A fixed texture size is Qt's to honour: the item goes back to Qt's node.
  reference.probe.setTextureSize({140, 190});
  shown.probe.setTextureSize({140, 190});
  reference.probe.update();
  shown.probe.update();
  EXPECT_EQ(firstDifference(shown.window.grabWindow(), reference.window.grabWindow()), QString());
  EXPECT_FALSE(ownNode());
}

TEST(HalcyShownPaintedItem, PaintedInPlaceDrawsWhatItsPictureDrawsThroughEveryChange) {
  if (qEnvironmentVariable("QSG_RENDER_LOOP") == QLatin1String("threaded")) {
    GTEST_SKIP() << "a threaded render loop keeps the picture";
  }
  ProbeScene<QQuickPaintedItem> reference;
  ProbeScene<HalcyShownPaintedItem, InPlaceProbe> inPlace;
  ASSERT_TRUE(runUntil([&] { return reference.probe.paints > 0 && inPlace.probe.paints > 0; }));
  const auto apply = [&](const Case& each) {
    each.change(reference.mover, reference.probe, reference.cover, reference.probe.ink);
    each.change(inPlace.mover, inPlace.probe, inPlace.cover, inPlace.probe.ink);
  };
  // Opaque, unscaled and on whole pixels, the strokes land where the picture's would, within
  // rounding (at a fraction of a pixel they land there exactly, where the picture is resampled).
  const Case wholePixels{"moved by whole pixels, past the clip",
                         [](QQuickItem& mover, QQuickPaintedItem&, QQuickPaintedItem&, QColor&) {
                           mover.setPosition({-13, 7});
                         }};
  std::vector<Case> changes = {wholePixels};
  for (const Case& each : everyChange()) {
    const std::string name = each.name;
    if (name != "half opacity" && name != "moved by a fraction, past the clip" &&
        name != "opaque again, scaled up")
      changes.push_back(each);
  }
  for (const Case& each : changes) {
    SCOPED_TRACE(each.name);
    apply(each);
    const QImage expected = reference.window.grabWindow();
    ASSERT_FALSE(expected.isNull());
    EXPECT_LE(largestDifference(inPlace.window.grabWindow(), expected), 4);
  }

  // Drawn again without a change (a cover passing), it paints again: there is no picture.
  const int paints = inPlace.probe.paints;
  inPlace.cover.setPosition({40, 30});
  inPlace.window.grabWindow();
  EXPECT_GT(inPlace.probe.paints, paints);

  // Faded, it keeps a picture, exactly what Qt's item draws, painted once for many draws.
  reference.mover.setOpacity(0.5);
  reference.cover.setPosition({40, 30});
  inPlace.mover.setOpacity(0.5);
  const QImage faded = reference.window.grabWindow();
  EXPECT_EQ(firstDifference(inPlace.window.grabWindow(), faded), QString());
  const int fadedPaints = inPlace.probe.paints;
  inPlace.cover.setPosition({150, 110});
  inPlace.window.grabWindow();
  inPlace.cover.setPosition({40, 30});
  EXPECT_EQ(firstDifference(inPlace.window.grabWindow(), faded), QString());
  EXPECT_EQ(inPlace.probe.paints, fadedPaints);
}

TEST(HalcyShownPaintedItem, PaintsAnItemBelowTheWindowOnlyOnceItComesIntoView) {
  if (qEnvironmentVariable("QSG_RENDER_LOOP") == QLatin1String("threaded")) {
    GTEST_SKIP() << "a threaded render loop paints every item at sync";
  }
  ProbeScene<QQuickPaintedItem> reference;
  ProbeScene<HalcyShownPaintedItem> shown;
  PictureProbe<QQuickPaintedItem> referenceBelow{reference.window.contentItem()};
  PictureProbe<HalcyShownPaintedItem> below{shown.window.contentItem()};
  referenceBelow.setSize({60, 30});
  below.setSize({60, 30});
  const auto moveTo = [&](QPointF at) {
    referenceBelow.setPosition(at);
    below.setPosition(at);
  };
  const auto repaintIn = [&](QColor ink) {
    referenceBelow.ink = below.ink = ink;
    referenceBelow.update();
    below.update();
  };
  // A frame that the cover's repaint asks for, drawn by the render loop.
  const auto nextFrame = [&] {
    const int paints = shown.cover.paints;
    shown.cover.update();
    return runUntil([&] { return shown.cover.paints > paints; });
  };
  moveTo({20, 150});
  ASSERT_TRUE(runUntil([&] { return reference.probe.paints > 0 && shown.probe.paints > 0; }));
  ASSERT_TRUE(nextFrame());
  EXPECT_EQ(below.paints, 0);

  // A change while it is out of view waits for it to come in.
  repaintIn(QColor(20, 120, 20));
  ASSERT_TRUE(nextFrame());
  EXPECT_EQ(below.paints, 0);
  moveTo({20, 100});
  ASSERT_TRUE(runUntil([&] { return below.paints > 0; }));
  EXPECT_EQ(below.paints, 1);
  EXPECT_EQ(firstDifference(shown.window.grabWindow(), reference.window.grabWindow()), QString());

  // Out of view again, repainted, then half in: the picture is the new one.
  moveTo({20, 160});
  repaintIn(QColor(120, 20, 120));
  ASSERT_TRUE(nextFrame());
  EXPECT_EQ(below.paints, 1);
  moveTo({20, 125});
  ASSERT_TRUE(runUntil([&] { return below.paints > 1; }));
  EXPECT_EQ(firstDifference(shown.window.grabWindow(), reference.window.grabWindow()), QString());
}
