#pragma once

#include <QIcon>

namespace lyrette {

// The app's icon at every size compiled into the program, for its windows: the same pictures
// the installed hicolor theme holds, so a copy that is not installed shows it too.
QIcon applicationIcon();

}  // namespace lyrette
