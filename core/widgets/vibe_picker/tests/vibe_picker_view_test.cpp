// The vibe picker in a real window (the software scene graph in the quick suite, OpenGL in the
// gpu suite): its picture at rest and mid-drag, a journey by mouse, touch and keyboard with the
// chosen vibe read back, a touch inside a scroll view, the legend's modes and rest without frames.

#include "core/app/theme/app_palette.h"
#include "core/widgets/tests/view_scene.h"
#include "core/widgets/vibe_picker/vibe_ink_axis.h"
#include "tests/support/frame_waits.h"
#include "tests/support/testing.h"

#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)

using namespace lyrette;
using Scene = lyrette::testing::ViewScene;

namespace {

// A 600 px picker at (20, 40) whose owner adopts every report, as the composer does.
QByteArray pickerAt(const QByteArray& value, int width = 600, bool reduceMotion = false) {
  return "property string vibe: \"" + value +
         "\"\n property var reports: []\n"
         "VibePicker { objectName: \"picker\"; x: 20; y: 40; width: " +
         QByteArray::number(width) + "; reduceMotion: " + (reduceMotion ? "true" : "false") +
         "\n value: frame.vibe\n"
         " onChanged: vibe => { frame.reports = frame.reports.concat([vibe]); frame.vibe = vibe } "
         "}";
}

struct Picker {
  Scene scene;
  VibeInkAxis* bar;

  explicit Picker(const QByteArray& value, int width = 600, bool reduceMotion = false)
      : scene(pickerAt(value, width, reduceMotion), {680, 200}) {
    bar = qobject_cast<VibeInkAxis*>(scene.find("vibe-ink-body"));
    if (!bar) qFatal("no bar");
  }

  QObject* frame() const { return scene.find("frame"); }
  QString vibe() const { return frame()->property("vibe").toString(); }
  QStringList reports() const { return frame()->property("reports").toStringList(); }
  // The window point at a stop's centre, dy above (−) or below the bar's centre line.
  QPoint stop(double index, double dy = 0) const {
    return bar->mapToScene({(index + 0.5) * bar->width() / 6, bar->height() / 2 + dy}).toPoint();
  }
  bool settle() {
    if (QTest::qWaitFor([this] { return !bar->animating(); }, 15000)) return true;
    // What kept it moving, for a failure seen only under load.
    const VibeInkMotion& m = bar->logic().axis().motion();
    const InkBodyWave& body = bar->logic().body();
    qWarning() << "still animating: motion" << m.ticking() << "body" << body.ticking() << "ink idle"
               << body.marbling().idle() << "energy" << body.marbling().energy() << "settling"
               << m.settling << "carrying" << m.carrying << "pressed" << m.pressed << "lift"
               << m.liftWidth << m.liftHeight << "squash" << m.squash << "position" << m.position
               << m.target << m.velocity;
    return false;
  }
  // Until the carried blob has caught up with the finger, lifted in full; a loaded machine may
  // give few frames.
  bool caughtUp(double index) {
    const VibeInkMotion& motion = bar->logic().axis().motion();
    const double x = (index + 0.5) * bar->width() / 6;
    return QTest::qWaitFor(
        [&] { return std::abs(motion.carryX - x) < 2 && motion.liftHeight > 0.95; }, 5000);
  }
};

QColor ink(const char* vibe) {
  return AppPalette::vibeBase(QString::fromLatin1(vibe));
}

bool near(QColor a, QColor b, int tolerance = 10) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

QString describe(QColor c) {
  return c.name();
}

}  // namespace

class VibePickerViewTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { _touch.reset(QTest::createTouchDevice()); }

  void restingPictures() {
    Picker p("joy");
    QVERIFY2(!p.bar->animating(), "made with a vibe, the bar starts lying");
    QCOMPARE(p.bar->logic().body().mean(), 1.0);
    QImage image = p.scene.window().grabWindow();
    const QColor ground = image.pixelColor(p.stop(0, -40));
    // Lying: a thin line of ink with the blob standing on joy.
    QVERIFY2(near(image.pixelColor(p.stop(3)), ink("joy")),
             qPrintable(describe(image.pixelColor(p.stop(3)))));
    QVERIFY(near(image.pixelColor(p.stop(3, -16)), ink("joy")));
    QVERIFY2(near(image.pixelColor(p.stop(0)), ink("sadness")),
             qPrintable(describe(image.pixelColor(p.stop(0)))));
    QVERIFY(near(image.pixelColor(p.stop(5)), ink("tension")));
    QVERIFY2(near(image.pixelColor(p.stop(0, -12)), ground), "the line is thin away from the blob");

    // Standing: the whole six-colour bar.
    p.frame()->setProperty("vibe", QString());
    QVERIFY(p.settle());
    image = p.scene.window().grabWindow();
    const char* vibes[] = {"sadness", "peacefulness", "tenderness", "joy", "power", "tension"};
    for (int i = 0; i < 6; ++i) {
      QVERIFY2(near(image.pixelColor(p.stop(i, -12)), ink(vibes[i])), vibes[i]);
    }
    QVERIFY(near(image.pixelColor(p.stop(2, -30)), ground));
  }

  void pictureMidDrag() {
    Picker p("joy");
    QVERIFY(p.settle());
    QQuickWindow& w = p.scene.window();
    QTest::mousePress(&w, Qt::LeftButton, {}, p.stop(3));
    for (int step = 1; step <= 10; ++step) {
      QTest::mouseMove(&w, p.stop(3 - 0.2 * step));
      QVERIFY(lyrette::testing::waitForRefreshes(w, 1));
    }
    QVERIFY(p.caughtUp(1));
    QVERIFY2(p.bar->animating(), "held: the ink keeps its frames");
    // The lifted blob stands on calm in its colour (its ink blends over from joy's as it goes,
    // over however few frames a loaded machine gives); elsewhere the line is thin.
    QImage image;
    const bool calm = QTest::qWaitFor(
        [&] {
          image = w.grabWindow();
          return near(image.pixelColor(p.stop(1, -18)), ink("peacefulness"));
        },
        5000);
    QVERIFY2(calm, qPrintable(describe(image.pixelColor(p.stop(1, -18)))));
    QVERIFY(near(image.pixelColor(p.stop(4, -18)), image.pixelColor(p.stop(4, -40))));
    QVERIFY(p.reports().isEmpty());
    QTest::mouseRelease(&w, Qt::LeftButton, {}, p.stop(1));
    QCOMPARE(p.reports(), QStringList{"peacefulness"});
    QVERIFY(p.settle());
  }

  void journeyByMouseTouchAndKeyboard() {
    Picker p("");
    QQuickWindow& w = p.scene.window();
    QVERIFY(p.settle());
    // Mouse: a tap chooses, a tap on the chosen stop clears.
    QTest::mouseClick(&w, Qt::LeftButton, {}, p.stop(5));
    QCOMPARE(p.vibe(), QString("tension"));
    QCOMPARE(p.bar->shown(), QString("tension"));
    QTest::mouseClick(&w, Qt::LeftButton, {}, p.stop(5));
    QCOMPARE(p.vibe(), QString());
    // The secondary button is not the picker's.
    QTest::mouseClick(&w, Qt::RightButton, {}, p.stop(2));
    QCOMPARE(p.vibe(), QString());
    // Touch: a drag from sad to happy previews on the way and chooses at the release.
    QTest::touchEvent(&w, _touch.get()).press(0, p.stop(0));
    for (int step = 1; step <= 12; ++step) {
      QTest::touchEvent(&w, _touch.get()).move(0, p.stop(0.25 * step));
      QVERIFY(lyrette::testing::waitForRefreshes(w, 1));
    }
    QVERIFY(p.caughtUp(3));
    QCOMPARE(p.bar->shown(), QString("joy"));
    QVERIFY(p.reports().size() == 2);
    QTest::touchEvent(&w, _touch.get()).release(0, p.stop(3));
    QCOMPARE(p.vibe(), QString("joy"));
    QVERIFY(p.settle());
    // Keyboard: focus by Tab shows the ring; arrows step and stop at the end.
    p.bar->forceActiveFocus(Qt::TabFocusReason);
    // Focused after a touch, the ring waits for the keyboard.
    QVERIFY(!p.bar->focusRing());
    lyrette::testing::focusFromKeyboard(p.bar);
    QVERIFY(p.bar->focusRing());
    QTest::keyClick(&w, Qt::Key_Right);
    QCOMPARE(p.vibe(), QString("power"));
    QTest::keyClick(&w, Qt::Key_Right);
    QTest::keyClick(&w, Qt::Key_Right);
    QCOMPARE(p.vibe(), QString("tension"));
    QCOMPARE(p.reports(), (QStringList{"tension", "", "joy", "power", "tension"}));
    QTest::keyClick(&w, Qt::Key_Left);
    QCOMPARE(p.vibe(), QString("power"));
    // An accessibility tap on a stop.
    QMetaObject::invokeMethod(p.bar, "select", Q_ARG(int, 0));
    QCOMPARE(p.vibe(), QString("sadness"));
  }

  void aTouchInsideAScrollView() {
    Scene scene(R"(
      property string vibe: "peacefulness"
      property var reports: []
      Flickable { objectName: "scroll"; anchors.fill: parent; contentHeight: 1200
          VibePicker { objectName: "picker"; x: 20; y: 40; width: 600; value: frame.vibe
              onChanged: vibe => { frame.reports = frame.reports.concat([vibe]); frame.vibe = vibe } } }
    )",
                {680, 300});
    auto* bar = qobject_cast<VibeInkAxis*>(scene.find("vibe-ink-body"));
    QObject* frame = scene.find("frame");
    QObject* scroll = scene.find("scroll");
    QQuickWindow& w = scene.window();
    const auto at = [bar](double x, double dy) {
      return bar->mapToScene({x, bar->height() / 2 + dy}).toPoint();
    };
    const auto drag = [&](std::initializer_list<QPoint> path) {
      QTest::touchEvent(&w, _touch.get()).press(0, *path.begin());
      for (const QPoint& point : path) {
        QTest::touchEvent(&w, _touch.get()).move(0, point);
        QVERIFY(lyrette::testing::waitForRefreshes(w, 1));
      }
      // The carried blob follows the finger within a few frames.
      const double last = bar->mapFromScene(*(path.end() - 1)).x();
      QVERIFY(QTest::qWaitFor(
          [&] {
            const VibeInkMotion& motion = bar->logic().axis().motion();
            return !motion.carrying || std::abs(motion.carryX - last) < 2;
          },
          5000));
      QTest::touchEvent(&w, _touch.get()).release(0, *(path.end() - 1));
      // Let go on both sides before the next touch: the view has stopped, the blob is put down.
      QVERIFY(QTest::qWaitFor(
          [&] {
            const VibeInkMotion& motion = bar->logic().axis().motion();
            return !scroll->property("moving").toBool() && !motion.pressed && !motion.carrying;
          },
          5000));
    };
    // Down first: the scroll view takes it and nothing is chosen.
    drag({at(350, 0), at(350, 10), at(350, 20), at(350, 30), at(450, 30), at(550, 30)});
    QCOMPARE(frame->property("reports").toStringList(), QStringList());
    QCOMPARE(bar->active(), 1);
    // Sideways first: the strip keeps the touch even when it later moves down.
    drag({at(350, 0), at(360, 0), at(372, 0), at(400, 0), at(450, 10), at(450, 40)});
    QCOMPARE(frame->property("reports").toStringList(), QStringList{"power"});
  }

  void theLegendByWidth() {
    for (const auto& [width, cells] : {std::pair{600, true}, std::pair{260, false}}) {
      Picker p("tenderness", width);
      QQuickItem* word = p.scene.find("vibe-word");
      QVERIFY(word);
      QCOMPARE(word->property("text").toString(), QString("tender"));
      QCOMPARE(word->width() < 150, cells);
    }
    // Too narrow for one row: the word sits under the end words, the legend keeps its height.
    Picker p("", 120);
    QQuickItem* picker = p.scene.find("picker");
    const double empty = picker->height();
    QVERIFY(!p.scene.find("vibe-word"));
    p.frame()->setProperty("vibe", QString("power"));
    QTRY_VERIFY(p.scene.find("vibe-word"));
    QCOMPARE(p.scene.find("vibe-word")->property("text").toString(), QString("energetic"));
    QCOMPARE(picker->height(), empty);
  }

  void atRestTheInkAsksForNoFrames() {
    Picker p("power");
    QVERIFY(p.settle());
    // The frame that was asked for last has drawn; then none is asked for over a while.
    QVERIFY(lyrette::testing::waitForFrames(p.scene.window()));
    const int paints = p.bar->paints();
    QTest::qWait(300);
    QCOMPARE(p.bar->paints(), paints);
    QVERIFY(!p.bar->animating());
  }

  void reducedMotionJumps() {
    Picker p("", 600, true);
    QVERIFY(!p.bar->animating());
    QTest::mouseClick(&p.scene.window(), Qt::LeftButton, {}, p.stop(4));
    QCOMPARE(p.vibe(), QString("power"));
    QCOMPARE(p.bar->logic().body().mean(), 1.0);
    QCOMPARE(p.bar->logic().axis().motion().position, 450.0);
  }

 private:
  std::unique_ptr<QPointingDevice> _touch;
};

QTEST_MAIN(VibePickerViewTest)
#include "vibe_picker_view_test.moc"
