import QtQuick
import Lyrette.Core
import Lyrette.Shell
import Lyrette.Library

// The library space's root view: the library screen inside the library tab's visit boundary,
// following its space's signals.
VisitBoundary {
    id: view

    tab: 0
    Accessible.role: Accessible.Pane
    Accessible.name: LocaleScope.texts.navLibrary
    // Where the keyboard lands on the page.
    readonly property Item mainControl: page.mainControl
    readonly property bool mainControlComing: page.mainControlComing

    SpaceRoot {
        // Looked up from the view: the scope is found through items, and this is none.
        navigator: view.ShellSpacesScope.spaces ? view.ShellSpacesScope.spaces.library : null
        onRootReselected: page.scrollToTop()
        onRefreshRequested: page.onRefreshRequested()
        onSearchRequested: page.onSearchRequested()
    }

    LibraryShellPorts {
        screen: page.screenState
    }

    onVisit: page.screenState.beginVisit()
    // Its tab chosen again, the keyboard lands on the page's main control, as on the mail list,
    // not on what it was left on (a card's note, where typing would go into the note).
    onVisibleChanged: if (view.visible)
        Qt.callLater(() => KeyboardFocus.landOnMainControl(view))
    onResumeHidden: page.screenState.resumeHidden()

    LibraryScreenUI {
        id: page
        anchors.fill: parent
        visiting: view.visiting
        bottomPadding: view.ShellSpacesScope.bottomPadding
    }
}
