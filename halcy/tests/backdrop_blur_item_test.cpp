// The backdrop blur on a real window. On OpenGL the box shows its backdrop blurred by a Gaussian
// of the given sigma under its fill, cut to the rounded box, and follows the backdrop when it
// changes; on the software scene graph it shows the fill alone over the sharp backdrop. The tab
// bar's flat chrome uses it.

#include "halcy/glass/backdrop_blur.h"
#include "halcy/tab_bar/tab_bar.h"
#include "halcy/tests/quick_frames.h"
#include "halcy/theme/theme_scope.h"

#include <QImage>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace halcy;
using halcy::testing::runUntil;

namespace {

// Stripes of two colours, 4 px wide, across the whole item; or, split, the first colour on the
// left (or top) half and the second on the other.
class Backdrop : public QQuickPaintedItem {
 public:
  enum class Pattern { stripes, splitLeftRight, splitTopBottom };

  Pattern pattern = Pattern::stripes;
  QColor first = Qt::black;
  QColor second = Qt::white;

  void paint(QPainter* painter) override {
    const int w = static_cast<int>(width());
    const int h = static_cast<int>(height());
    switch (pattern) {
      case Pattern::stripes:
        for (int x = 0; x < w; x += 4) painter->fillRect(x, 0, 4, h, (x / 4) % 2 ? second : first);
        break;
      case Pattern::splitLeftRight:
        painter->fillRect(0, 0, w / 2, h, first);
        painter->fillRect(w / 2, 0, w - w / 2, h, second);
        break;
      case Pattern::splitTopBottom:
        painter->fillRect(0, 0, w, h / 2, first);
        painter->fillRect(0, h / 2, w, h - h / 2, second);
        break;
    }
  }
};

constexpr QRectF kBox(60, 100, 274, 62);

// A 400 x 300 white window: the backdrop fills it, the blur box sits over it at kBox.
struct BlurWindow {
  QQuickWindow window;
  Backdrop backdrop;
  HalcyBackdropBlur blur;

  explicit BlurWindow(QColor fill = QColor(0, 0, 255, 51)) {
    window.setColor(Qt::white);
    window.resize(400, 300);
    backdrop.setParentItem(window.contentItem());
    backdrop.setSize({400, 300});
    blur.setParentItem(window.contentItem());
    blur.setPosition(kBox.topLeft());
    blur.setSize(kBox.size());
    blur.setRadius(31);
    blur.setColor(fill);
    blur.setBackdrop(&backdrop);
    window.show();
    EXPECT_TRUE(runUntil([this] { return window.isExposed(); }));
  }

  ~BlurWindow() {
    blur.setParentItem(nullptr);
    backdrop.setParentItem(nullptr);
  }

  bool gpu() const {
    return QSGRendererInterface::isApiRhiBased(window.rendererInterface()->graphicsApi());
  }
  QImage grab() { return window.grabWindow(); }
};

// The sharp stripes' level at a window column: black stripes start at 0.
int stripeLevel(double x) {
  return (static_cast<int>(x) / 4) % 2 ? 255 : 0;
}

QColor at(const QImage& image, double x, double y) {
  return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
}

// The largest difference of any channel between neighbouring pixels along a row.
int rowContrast(const QImage& image, int y, int from, int to) {
  int most = 0;
  for (int x = from; x < to; ++x) {
    const QColor a = image.pixelColor(x, y);
    const QColor b = image.pixelColor(x + 1, y);
    most = std::max({most, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
  }
  return most;
}

// fill over backdrop, both straight colours, as 0..255 channels.
QColor over(QColor fill, double r, double g, double b) {
  const double a = fill.alphaF();
  return QColor::fromRgbF(static_cast<float>(fill.redF() * a + r / 255 * (1 - a)),
                          static_cast<float>(fill.greenF() * a + g / 255 * (1 - a)),
                          static_cast<float>(fill.blueF() * a + b / 255 * (1 - a)));
}

void expectNear(QColor actual, QColor expected, int tolerance) {
  EXPECT_NEAR(actual.red(), expected.red(), tolerance);
  EXPECT_NEAR(actual.green(), expected.green(), tolerance);
  EXPECT_NEAR(actual.blue(), expected.blue(), tolerance);
}

}  // namespace

TEST(HalcyBackdropBlurItem, InsideTheBoxTheStripesBlurIntoTheirMeanUnderTheFill) {
  BlurWindow w;
  const QImage image = w.grab();
  const QColor fill = w.blur.color();
  const int middle = static_cast<int>(kBox.center().y());
  const int left = static_cast<int>(kBox.left()) + 40;
  const int right = static_cast<int>(kBox.right()) - 40;
  if (!w.gpu()) {
    // The fill alone: the stripes show through it, sharp.
    EXPECT_FALSE(w.blur.blurring());
    EXPECT_GT(rowContrast(image, middle, left, right), 150);
    for (int x : {left, left + 4}) {
      const int level = stripeLevel(x);
      expectNear(at(image, x, middle), over(fill, level, level, level), 3);
    }
    return;
  }
  EXPECT_TRUE(w.blur.blurring());
  for (int y : {middle - 20, middle, middle + 20}) EXPECT_LE(rowContrast(image, y, left, right), 3);
  expectNear(at(image, kBox.center().x(), middle), over(fill, 127.5, 127.5, 127.5), 5);
  // The blur reaches the capsule's ends as well.
  EXPECT_LE(rowContrast(image, middle, static_cast<int>(kBox.left()) + 4, left), 4);
}

TEST(HalcyBackdropBlurItem, OutsideTheCapsuleTheBackdropIsUntouched) {
  BlurWindow w;
  const QImage image = w.grab();
  // Outside the box, and in the box's corners beyond the rounded ends.
  for (const QPointF& p :
       {QPointF(kBox.left() + 10, kBox.top() - 3), QPointF(kBox.left() - 3, kBox.center().y()),
        QPointF(kBox.left() + 2, kBox.top() + 2), QPointF(kBox.right() - 3, kBox.bottom() - 3),
        QPointF(kBox.center().x(), kBox.bottom() + 2)}) {
    const QColor pixel = at(image, p.x(), p.y());
    EXPECT_EQ(pixel.red(), stripeLevel(p.x())) << p.x() << "," << p.y();
    EXPECT_EQ(pixel.blue(), stripeLevel(p.x())) << p.x() << "," << p.y();
  }
}

// A step from black to white spreads over the Gaussian: a sixth of the way up one sigma before
// the edge, five sixths one sigma after, and all but gone three sigmas out. Across rows and
// across columns, so that the vertical pass keeps its orientation too.
TEST(HalcyBackdropBlurItem, AnEdgeSpreadsByTheSigma) {
  struct Case {
    Backdrop::Pattern pattern;
    double sigma;
  };
  for (const Case& c :
       {Case{Backdrop::Pattern::splitLeftRight, 12}, Case{Backdrop::Pattern::splitLeftRight, 6},
        Case{Backdrop::Pattern::splitTopBottom, 8}}) {
    BlurWindow w(Qt::transparent);
    if (!w.gpu()) GTEST_SKIP() << "the software scene graph does not blur";
    w.backdrop.pattern = c.pattern;
    w.backdrop.update();
    w.blur.setSigma(c.sigma);
    const bool across = c.pattern == Backdrop::Pattern::splitLeftRight;
    // The split, moved to cross the box's middle.
    const QPointF edge = kBox.center();
    w.backdrop.setPosition(across ? QPointF(edge.x() - 200, 0) : QPointF(0, edge.y() - 150));
    const QImage image = w.grab();
    auto level = [&](double offset) {
      const QColor pixel =
          across ? at(image, edge.x() + offset, edge.y()) : at(image, edge.x(), edge.y() + offset);
      return pixel.red() / 255.0;
    };
    SCOPED_TRACE(c.sigma);
    EXPECT_NEAR(level(0), 0.5, 0.06);
    EXPECT_NEAR(level(-c.sigma), 0.16, 0.05);
    EXPECT_NEAR(level(c.sigma), 0.84, 0.05);
    if (across || 3 * c.sigma < kBox.height() / 2 - 2) {
      EXPECT_LT(level(-3 * c.sigma), 0.03);
      EXPECT_GT(level(3 * c.sigma), 0.97);
    }
  }
}

TEST(HalcyBackdropBlurItem, ANewBackdropShowsAndAnUnchangedOneIsNotRenderedAgain) {
  BlurWindow w;
  if (!w.gpu()) GTEST_SKIP() << "the software scene graph has no backdrop layer";
  w.grab();
  const int renders = w.blur.backdropRenders();
  EXPECT_GE(renders, 1);

  // Something else in the window changes: the backdrop's layer stays as it is.
  Backdrop elsewhere;
  elsewhere.setParentItem(w.window.contentItem());
  elsewhere.setSize({20, 20});
  elsewhere.setPosition({370, 270});
  w.grab();
  elsewhere.first = Qt::red;
  elsewhere.update();
  w.grab();
  EXPECT_EQ(w.blur.backdropRenders(), renders);

  // The backdrop changes: red and blue stripes blur into their mean.
  w.backdrop.first = Qt::red;
  w.backdrop.second = Qt::blue;
  w.backdrop.update();
  const QImage image = w.grab();
  EXPECT_GT(w.blur.backdropRenders(), renders);
  expectNear(at(image, kBox.center().x(), kBox.center().y()), over(w.blur.color(), 127.5, 0, 127.5),
             5);
  EXPECT_LE(rowContrast(image, static_cast<int>(kBox.center().y()), 100, 290), 3);

  // The box moves over the backdrop: the layer follows it.
  const int before = w.blur.backdropRenders();
  w.blur.setX(w.blur.x() + 10);
  w.grab();
  EXPECT_GT(w.blur.backdropRenders(), before);
  elsewhere.setParentItem(nullptr);
}

// A backdrop that holds the box would render the box into itself: it is ignored, and the fill
// shows alone over the sharp stripes. Without a backdrop too.
TEST(HalcyBackdropBlurItem, ABackdropHoldingTheBoxIsIgnored) {
  BlurWindow w;
  const int middle = static_cast<int>(kBox.center().y());
  for (QQuickItem* backdrop : {w.window.contentItem(), static_cast<QQuickItem*>(nullptr)}) {
    w.blur.setBackdrop(backdrop);
    const QImage image = w.grab();
    EXPECT_FALSE(w.blur.blurring());
    EXPECT_GT(rowContrast(image, middle, 120, 280), 150);
    expectNear(at(image, 121, middle), over(w.blur.color(), 0, 0, 0), 3);
  }
}

TEST(HalcyBackdropBlurItem, ABackdropThatGoesAwayLeavesTheFill) {
  BlurWindow w;
  w.grab();
  auto gone = std::make_unique<Backdrop>();
  gone->setParentItem(w.window.contentItem());
  gone->setSize({400, 300});
  gone->stackBefore(&w.blur);
  w.blur.setBackdrop(gone.get());
  w.grab();
  int changes = 0;
  QObject::connect(&w.blur, &HalcyBackdropBlur::backdropChanged, [&] { ++changes; });
  gone.reset();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(w.blur.backdrop(), nullptr);
  const QImage image = w.grab();
  EXPECT_FALSE(w.blur.blurring());
  EXPECT_GT(rowContrast(image, static_cast<int>(kBox.center().y()), 120, 280), 150);
}

// The tab bar over stripes: its flat chrome blurs the backdrop it is given under its fill.
TEST(HalcyBackdropBlurItem, TheFlatTabBarBlursItsBackdrop) {
  QQuickWindow window;
  window.setColor(Qt::white);
  window.resize(400, 300);
  HalcyMediaScope media;
  media.setParentItem(window.contentItem());
  media.setSize({400, 300});
  media.setPlatformDark(false);
  Backdrop backdrop;
  backdrop.setParentItem(&media);
  backdrop.setSize({400, 300});
  std::vector<std::unique_ptr<HalcyTabItem>> items;
  std::vector<HalcyTabItem*> tabs;
  for (const char* label : {"Inbox", "Friends", "Me"}) {
    items.push_back(std::make_unique<HalcyTabItem>());
    items.back()->setLabel(QString::fromLatin1(label));
    tabs.push_back(items.back().get());
  }
  auto bar = std::make_unique<HalcyTabBar>();
  bar->setTabs(tabs);
  int changes = 0;
  QObject::connect(bar.get(), &HalcyTabBar::backdropChanged, [&] { ++changes; });
  bar->setBackdrop(&backdrop);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(bar->backdrop(), &backdrop);
  bar->setParentItem(&media);
  bar->setPosition({60, 100});
  window.show();
  ASSERT_TRUE(runUntil([&] { return window.isExposed() && bar->width() > 0; }));

  const QImage image = window.grabWindow();
  const bool gpu = QSGRendererInterface::isApiRhiBased(window.rendererInterface()->graphicsApi());
  EXPECT_EQ(bar->chrome()->blur()->blurring(), gpu);
  // A strip along the top of the bar, above the glyphs and beside the lens under the first tab.
  const int y = 100 + 5;
  const int contrast = rowContrast(image, y, 60 + 110, 60 + 200);
  const QColor fill = bar->appearance().barColor;
  if (gpu) {
    EXPECT_LE(contrast, 3);
    expectNear(at(image, 60 + 150, y), over(fill, 127.5, 127.5, 127.5), 6);
  } else {
    EXPECT_GT(contrast, 50);
  }
  bar.reset();
}
