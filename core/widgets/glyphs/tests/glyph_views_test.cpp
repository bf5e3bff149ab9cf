// The glyph views in a real (offscreen, software) window: cuts show what lies behind the icon,
// an empty box paints nothing, and the feedback moves only its own reaction's icon on frames
// whose time the test sets.

#include "core/app/theme/app_palette.h"
#include "core/widgets/glyphs/glyph_items.h"
#include "core/widgets/glyphs/vibe_glyph.h"
#include "core/widgets/tests/view_scene.h"
#include "core/widgets/vinyl/ink_vinyl.h"
#include "halcy/motion/frame_driver.h"
#include "halcy/motion/pointer_clock_io.h"
#include "halcy/theme/theme_scope.h"
#include "tests/support/testing.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using Scene = lyrette::testing::ViewScene;

namespace {

const QColor kGround(0x8B, 0, 0);  // "darkred"

QColor pixelAt(const QImage& frame, QQuickItem* item, QPointF point) {
  const QPointF at = item->mapToScene(point);
  return frame.pixelColor(qFloor(at.x()), qFloor(at.y()));
}

}  // namespace

class GlyphViewsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void cutsShowWhatLiesBehindTheIcon() {
    Scene scene(R"(
      Rectangle {
        width: 300; height: 200; color: "darkred"
        ReactionIcon { objectName: "heart"; x: 20; y: 20; reaction: "fire"; color: "white"; size: 56 }
        VibeIcon { objectName: "leaves"; x: 100; y: 20; vibe: "tenderness"; color: "darkred"; size: 48 }
        ReactionIcon { objectName: "none"; x: 200; y: 20; reaction: "fire"; color: "white"; size: 0 }
        VibeIcon { objectName: "flat"; x: 200; y: 80; vibe: "joy"; color: "darkred"; width: 40; height: 0 }
      }
    )");
    const QImage frame = scene.window().grabWindow();
    QQuickItem* heart = scene.find("heart");
    // Two pixels a unit: the shine crosses (7.8, 9.2) of the heart's box, the body fills (14, 16).
    QCOMPARE(pixelAt(frame, heart, {15.5, 18.5}), kGround);
    QCOMPARE(pixelAt(frame, heart, {28.5, 32.5}), QColor(Qt::white));

    QQuickItem* leaves = scene.find("leaves");
    const QColor ink = leaves->property("ink").value<QColor>();
    QCOMPARE(ink, AppPalette::vibeInk("tenderness", kGround));
    QCOMPARE(pixelAt(frame, leaves, {18.5, 30.5}), kGround);  // a vein
    QCOMPARE(pixelAt(frame, leaves, {10.5, 26.5}), ink);      // the leaf

    // Nothing of a zero-sized icon shows.
    for (int y = 20; y < 130; ++y) {
      for (int x = 190; x < 260; ++x) QCOMPARE(frame.pixelColor(x, y), kGround);
    }
    QCOMPARE(scene.find("none")->width(), 0.0);
  }

  void vibeInkFollowsTheGround() {
    Scene scene(R"(
      Column {
        VibeIcon { objectName: "onLight"; vibe: "joy"; color: "white"; size: 20 }
        VibeIcon { objectName: "onDark"; vibe: "joy"; color: "black"; size: 20 }
      }
    )");
    auto* onLight = qobject_cast<VibeIcon*>(scene.find("onLight"));
    auto* onDark = qobject_cast<VibeIcon*>(scene.find("onDark"));
    QCOMPARE(onLight->ink(), QColor(0xA4, 0x81, 0x04));
    QCOMPARE(onDark->ink(), QColor(0xFD, 0xCE, 0x3F));
    // A new ground with the same ink repaints nothing; one with another ink does.
    const int before = onLight->repaints();
    onLight->setGround(QColor(250, 250, 250));
    QCOMPARE(onLight->repaints(), before);
    onLight->setGround(QColor(0x18, 0x18, 0x1B));
    QCOMPARE(onLight->repaints(), before + 1);
    QCOMPARE(onLight->ink(), onDark->ink());
  }

  void feedbackPlaysOnlyItsReactionOnFrames() {
    std::int64_t now = 1000000000;
    halcy::setHalcyClockNow([&now] { return now; });
    {
      Scene scene(R"(
        Rectangle {
          width: 300; height: 200; color: "darkred"
          ReactionFeedback { id: feedback; objectName: "feedback" }
          Row {
            x: 100; y: 100
            ReactionIcon { objectName: "skip"; reaction: "maybe"; color: "white"; size: 28; feedback: feedback }
            ReactionIcon { objectName: "good"; reaction: "good"; color: "white"; size: 28; feedback: feedback; animation: 0.5 }
            ReactionIcon { objectName: "fire"; reaction: "fire"; color: "white"; size: 28; feedback: feedback }
          }
        }
      )");
      auto* feedback = qobject_cast<ReactionFeedback*>(scene.find("feedback"));
      auto* fire = qobject_cast<ReactionIcon*>(scene.find("fire"));
      auto* good = qobject_cast<ReactionIcon*>(scene.find("good"));
      auto* skip = qobject_cast<ReactionIcon*>(scene.find("skip"));
      halcy::HalcyFrameDriver* driver = halcy::HalcyFrameDriver::of(&scene.window());

      QMetaObject::invokeMethod(feedback, "play", Q_ARG(QString, "fire"));
      QVERIFY(feedback->running());
      driver->pulse();  // the clock's first frame: 0
      now += 336000;
      const int repaints = fire->surface()->repaints();
      driver->pulse();  // 40 % of the heart's 840 ms
      QCOMPARE(feedback->progress(), 0.4);
      QVERIFY(fire->surface()->repaints() > repaints);
      QVERIFY(fire->drawing() != reactionGlyph(Reaction::fire, {}));
      QCOMPARE(good->drawing(), reactionGlyph(Reaction::good, {0.5}));
      QCOMPARE(skip->drawing(), reactionGlyph(Reaction::skip, {}));

      // The rays flash far above the box, and the icon draws them unclipped: the middle one
      // crosses (14, -27) of the heart's box.
      const QImage frame = scene.window().grabWindow();
      QVERIFY(pixelAt(frame, fire, {14.5, -26.5}).green() > 200);  // white, the ground has none

      // Picked again within 1.1 s: gentler. Cancel rests every icon at once.
      now += 100000;
      feedback->play(QStringLiteral("fire"));
      QCOMPARE(feedback->strength(), 0.65);
      feedback->cancel();
      QCOMPARE(feedback->property("current").toString(), QString());
      QCOMPARE(fire->drawing(), reactionGlyph(Reaction::fire, {}));

      // maybe plays as skip and rests at the end of skip's 560 ms.
      feedback->play(QStringLiteral("maybe"));
      QCOMPARE(feedback->property("current").toString(), QStringLiteral("skip"));
      driver->pulse();
      now += 280000;
      driver->pulse();
      QVERIFY(skip->drawing() != reactionGlyph(Reaction::skip, {}));
      now += 280000;
      driver->pulse();
      QVERIFY(!feedback->running());
      QCOMPARE(skip->drawing(), reactionGlyph(Reaction::skip, {}));
    }
    halcy::setHalcyClockNow(nullptr);
  }

  void discLabelSpreadsOnFramesOrSwapsAtOnceWithoutAnimations() {
    std::int64_t now = 2000000000;
    halcy::setHalcyClockNow([&now] { return now; });
    {
      Scene scene(R"(
        Row {
          InkDisc { objectName: "moving"; size: 100 }
          InkDisc { objectName: "still"; size: 100 }
        }
      )");
      auto* moving = qobject_cast<InkDisc*>(scene.find("moving"));
      auto* still = qobject_cast<InkDisc*>(scene.find("still"));
      halcy::HalcyMediaScope media;
      media.setDisableAnimations(true);
      media.setParentItem(still->parentItem());
      media.setPosition(still->position());
      still->setParentItem(&media);
      still->setPosition({0, 0});
      const QColor paper = InkPen::of(moving->scheme()).paper;
      const QColor joy = vibeBaseColor(Vibe::joy);
      QCOMPARE(moving->labelColor(), paper);

      // The label's rim, 0.45 R from the centre, shows the colour last of all.
      const QPointF rim(50, 50 + 0.45 * 50);
      still->setVibe(QStringLiteral("joy"));
      moving->setVibe(QStringLiteral("joy"));
      QVERIFY(!still->reveal().running());
      QVERIFY(moving->reveal().running());
      QImage frame = scene.window().grabWindow();
      QCOMPARE(pixelAt(frame, still, rim), joy);
      QCOMPARE(pixelAt(frame, moving, rim), paper);

      halcy::HalcyFrameDriver* driver = halcy::HalcyFrameDriver::of(&scene.window());
      driver->pulse();
      now += 150000;
      driver->pulse();
      QCOMPARE(moving->reveal().label().progress, 0.875);  // eased out cubically
      now += 150000;
      driver->pulse();
      QVERIFY(!moving->reveal().running());
      frame = scene.window().grabWindow();
      QCOMPARE(pixelAt(frame, moving, rim), joy);
      still->setParentItem(nullptr);
    }
    halcy::setHalcyClockNow(nullptr);
  }
};

QTEST_MAIN(GlyphViewsTest)
#include "glyph_views_test.moc"
