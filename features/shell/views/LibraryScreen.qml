import QtQuick
import Lyrette.Shell

// The library space: its stack in a plain navigator in every layout.
AppNavigator {
    objectName: "libraryScreen"
    controller: ShellSpacesScope.spaces ? ShellSpacesScope.spaces.library.pageList : null
}
