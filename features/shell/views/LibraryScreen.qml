import QtQuick
import Lyrette.Shell

// The library space: its stack in a plain navigator in every layout.
AppNavigator {
    objectName: "libraryScreen"
    // Built for the first frame only when that frame shows the library.
    holdsFirstBuild: true
    controller: ShellSpacesScope.spaces ? ShellSpacesScope.spaces.library.pageList : null
}
