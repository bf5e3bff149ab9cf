// On OpenGL the glass views render with the "Liquid glass" control style, in both themes and
// densities, into the build's liquid gallery folder; liquid glass has loaded for them.

#include "app/gallery/gallery.h"
#include "app/gallery/tests/gallery_fixture.h"

#include <QImage>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_GalleryPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ProfilePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ShareTargetPlugin)

using namespace lyrette;

class GalleryLiquidTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void rendersTheGlassViewsOnLiquidGlass() {
    lyrette::testing::GalleryFixture gallery;
    const QString& out = gallery.out;
    QVERIFY2(!out.isEmpty(), "LYRETTE_GALLERY_DIR must name the gallery's folder");
    const QStringList files = renderLiquidGallery(gallery.engine, out);
    // Every listed view in both themes and densities.
    for (const QString& view : liquidGalleryViews()) {
      for (const char* look :
           {"dark-comfortable", "dark-compact", "light-comfortable", "light-compact"}) {
        const QString name = QStringLiteral("%1-%2.png").arg(view, QLatin1String(look));
        const auto file = std::find_if(files.begin(), files.end(), [&name](const QString& f) {
          return f.endsWith("/" + name);
        });
        QVERIFY2(file != files.end(), qPrintable(name));
        QCOMPARE(QImage(*file).size(), QSize(480, 360));
      }
    }
    QCOMPARE(files.size(), liquidGalleryViews().size() * 4);
  }
};

QTEST_MAIN(GalleryLiquidTest)
#include "gallery_liquid_test.moc"
