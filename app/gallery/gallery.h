#pragma once

#include <QString>
#include <QStringList>

class QQmlEngine;

namespace lyrette {

// Renders every view of the gallery (GalleryViews.qml) into PNG files under outDir, one per
// view, theme and density: "<View>-<dark|light>-<comfortable|compact>.png". Returns the files
// written; throws std::runtime_error when a view cannot be built.
QStringList renderGallery(QQmlEngine& engine, const QString& outDir);

}  // namespace lyrette
