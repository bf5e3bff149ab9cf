#pragma once

#include <QCoroTask>
#include <QUrl>

namespace lyrette::BrowserLaunch {

// Opens a web page in the desktop's browser, telling whether a browser took it: xdg-open is
// asked and its exit status says so (an opener still running after a few seconds is the
// browser itself, in its foreground); without xdg-open, the toolkit's own opener, which can
// only tell whether it found a handler. The caller checks the link's scheme.
QCoro::Task<bool> open(QUrl url);

}  // namespace lyrette::BrowserLaunch
