// The state views in a real window: the illustrations at two sizes in both themes and their
// repaints, the error block's retry.

#include "core/app/theme/app_palette.h"
#include "core/widgets/states/state_illustration.h"
#include "core/widgets/tests/base_views_support.h"
#include "core/widgets/tests/view_scene.h"
#include "tests/support/testing.h"

#include <QImage>
#include <QtTest>

using namespace lyrette;
using lyrette::testing::findItem;
using lyrette::testing::scenePoint;
using Scene = lyrette::testing::ViewScene;

class StateViewsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void illustrationsFollowTheThemeAndScale() {
    for (const int mode : {2, 1}) {
      Scene scene(R"(
        StateIllustration { objectName: "big"; kind: 0 }
        StateIllustration { objectName: "small"; y: 130; width: 80; height: 60; kind: 0 }
      )",
                  {480, 360}, mode);
      auto* big = qobject_cast<StateIllustration*>(scene.find("big"));
      auto* small = qobject_cast<StateIllustration*>(scene.find("small"));
      QCOMPARE(big->size(), QSizeF(160, 120));
      QVERIFY(small);
      QCOMPARE(small->size(), QSizeF(80, 60));
      const AppColorScheme& scheme =
          AppColorScheme::of(mode == 1 ? Brightness::light : Brightness::dark);
      QCOMPARE(big->colors().accent, scheme.primary);
      QCOMPARE(big->colors().ink, scheme.onSurface);

      const QImage image = scene.window().grabWindow();
      // The record's label (accent) between its spindle hole and its edge: the label's centre
      // (80, 53) tilted about (80, 63) lies at (79.1, 53); the same at half size.
      QCOMPARE(QColor(image.pixel(84, 53)).name(), scheme.primary.name());
      QCOMPARE(QColor(image.pixel(42, 130 + 26)).name(), scheme.primary.name());
      // The spindle hole is paper.
      QCOMPARE(QColor(image.pixel(79, 53)).name(), scheme.surface.name());
      // Outside every shape: the surface.
      QCOMPARE(QColor(image.pixel(150, 110)).name(), scheme.surface.name());
    }
  }

  void illustrationRepaintsOnlyWhenItsInputsChange() {
    Scene scene(R"(StateIllustration { objectName: "art"; kind: 1 })");
    auto* art = qobject_cast<StateIllustration*>(scene.find("art"));
    auto* themes = scene.find("themes");
    const int before = art->repaints();
    art->setKind(StateIllustrationKind::library);
    themes->setProperty("density", 1);  // a density change leaves the colours alone
    QCOMPARE(art->repaints(), before);
    themes->setProperty("themeMode", 1);
    QCOMPARE(art->repaints(), before + 1);
    art->setKind(StateIllustrationKind::saved);
    QCOMPARE(art->repaints(), before + 2);
  }

  void errorBlockRetriesOnceAndShowsItsTextPlain() {
    Scene scene(R"(
      property int retries: 0
      ErrorState { objectName: "error"; width: 400; message: "<i>Offline</i>"; retry: function () { frame.retries++ } }
    )");
    QQuickItem* retry = nullptr;
    QTRY_VERIFY((retry = findItem(scene.root(), "retry")));
    QQuickItem* frameBody = scene.find("frame");
    QTest::mouseClick(&scene.window(), Qt::LeftButton, {},
                      scenePoint(retry, {retry->width() / 2, retry->height() / 2}));
    QTRY_COMPARE(frameBody->property("retries").toInt(), 1);
    QCOMPARE(findItem(scene.find("error"), "title")->property("textFormat").toInt(),
             int(Qt::PlainText));
  }
};
LYRETTE_TEST_CLASS(StateViewsTest);

#include "state_views_test.moc"
#include "tests/support/test_classes.h"
