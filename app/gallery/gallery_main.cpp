// Renders the view gallery into PNG files: lyrette_gallery [--liquid] [<output folder>]
// (build/gallery); --liquid renders the glass views on liquid glass (a GPU scene graph only).

#include "app/gallery/gallery.h"
#include "core/app/asset_licenses.h"
#include "core/widgets/images/slot_image.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QTextStream>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Lyrette_CorePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_GalleryPlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ProfilePlugin)
Q_IMPORT_QML_PLUGIN(Lyrette_ShareTargetPlugin)

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  lyrette::useBundledFonts();
  lyrette::registerAssetLicenses();
  QStringList arguments = application.arguments().mid(1);
  const bool liquid = arguments.removeAll(QStringLiteral("--liquid")) > 0;
  const QString out = !arguments.isEmpty() ? arguments.first()
                      : liquid             ? QStringLiteral("build/gallery-liquid")
                                           : QStringLiteral("build/gallery");
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/"));
  lyrette::installImageLoader(engine);
  try {
    const QStringList files =
        liquid ? lyrette::renderLiquidGallery(engine, out) : lyrette::renderGallery(engine, out);
    QTextStream(stdout) << "gallery: " << files.size() << " images in " << out << "\n";
  } catch (const std::exception& error) {
    QTextStream(stderr) << error.what() << "\n";
    return 1;
  }
  return 0;
}
