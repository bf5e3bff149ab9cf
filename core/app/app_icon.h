#pragma once

#include <QIcon>

class QQuickWindow;

namespace lyrette {

// The app's icon at every size compiled into the program, for its windows: the same pictures
// the installed hicolor theme holds, so a copy that is not installed shows it too.
QIcon applicationIcon();

// Makes applicationIcon() the icon of every window of the process once window has drawn its
// first frame: decoding its pictures would otherwise hold that frame back.
void setApplicationIconAfterFirstFrame(QQuickWindow& window);

}  // namespace lyrette
