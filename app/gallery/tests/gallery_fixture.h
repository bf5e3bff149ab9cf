#pragma once

// What a gallery run needs: the app's fonts and licences, an engine that finds the static QML
// modules, and the output folder from the test's environment (ctest sets it), so that no build
// path is compiled in.

#include "core/app/asset_licenses.h"

#include <QQmlEngine>
#include <QString>

namespace lyrette::testing {

struct GalleryFixture {
  GalleryFixture() {
    useBundledFonts();
    registerAssetLicenses();
    engine.addImportPath(QStringLiteral("qrc:/"));
  }
  QQmlEngine engine;
  const QString out = qEnvironmentVariable("LYRETTE_GALLERY_DIR");
};

}  // namespace lyrette::testing
