// The gallery renders every view in both themes and densities into the build's gallery folder,
// and the images show the theme's own surface.

#include "app/gallery/gallery.h"
#include "app/gallery/tests/gallery_fixture.h"
#include "core/app/theme/app_palette.h"

#include <QFileInfo>
#include <QImage>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_GalleryPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ProfilePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ShareTargetPlugin)

using namespace lyrette;

class GalleryTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void rendersEveryViewInEveryAppearance() {
    lyrette::testing::GalleryFixture gallery;
    const QString& out = gallery.out;
    QVERIFY2(!out.isEmpty(), "LYRETTE_GALLERY_DIR must name the gallery's folder");
    const QStringList files = renderGallery(gallery.engine, out);
    QVERIFY(files.size() >= 4 * 12);
    QVERIFY(files.size() % 4 == 0);
    for (const QString& file : files) {
      const QImage image(file);
      QVERIFY2(!image.isNull(), qPrintable(file));
      QCOMPARE(image.size(), QSize(480, 360));
      const bool dark = file.contains(QStringLiteral("-dark-"));
      const QColor surface =
          AppColorScheme::of(dark ? Brightness::dark : Brightness::light).surface;
      // The bottom-left corner is the theme's surface in every view, but under the scrim of a
      // lifted context menu, which dims the whole window, and under Qt's file dialog, which
      // fills it.
      const QString name = QFileInfo(file).fileName();
      if (name.contains(QStringLiteral("Lifted-")) ||
          name.startsWith(QStringLiteral("PhotoFileDialog-")))
        continue;
      QCOMPARE(QColor(image.pixel(2, 357)).name(), surface.name());
    }
  }
};

QTEST_MAIN(GalleryTest)
#include "gallery_test.moc"
