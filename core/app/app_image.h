#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace lyrette {

// The single-file image this very process runs from: the environment's APPIMAGE, but only when
// the image's mount (APPDIR) holds the running executable. A plain build started by a program
// that itself runs as an AppImage inherits both variables and gets none.
std::optional<QString> runningAppImage(
    const QProcessEnvironment& environment,
    const QString& executable = QStringLiteral("/proc/self/exe"));

}  // namespace lyrette
