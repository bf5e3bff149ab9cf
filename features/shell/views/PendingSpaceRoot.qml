import QtQuick
import Lyrette.Core
import Lyrette.Shell

// The root view of a space whose screen is not built yet: an empty themed page that already
// follows its space (a reselected tab scrolls it to the top) and reports its visits.
VisitBoundary {
    id: view

    property string title

    Accessible.role: Accessible.Pane
    Accessible.name: view.title

    SpaceRoot {
        navigator: ShellSpacesScope.spaces ? ShellSpacesScope.spaces.navigatorAt(view.tab) : null
        onRootReselected: scaffold.scrollToTop()
    }

    ScrollScaffold {
        id: scaffold
        anchors.fill: parent

        StatePane {
            anchors.fill: parent
        }
    }
}
