#pragma once

#include <QString>
#include <QStringList>

class QQmlEngine;

namespace lyrette {

// Renders every view of the gallery (GalleryViews.qml) into PNG files under outDir, one per
// view, theme and density: "<View>-<dark|light>-<comfortable|compact>.png". Returns the files
// written; throws std::runtime_error when a view cannot be built.
QStringList renderGallery(QQmlEngine& engine, const QString& outDir);

// The glass views (controls, a sheet, an open menu, the shell's bar) rendered the same way
// with the app's "Liquid glass" control style, once liquid glass has loaded in the gallery's
// window. Needs a GPU scene graph; throws std::runtime_error when liquid glass cannot run.
QStringList renderLiquidGallery(QQmlEngine& engine, const QString& outDir);

// The views of the liquid gallery.
const QStringList& liquidGalleryViews();

}  // namespace lyrette
