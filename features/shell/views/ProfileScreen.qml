import QtQuick
import Lyrette.Shell
import Lyrette.Profile

// The profile space: the profile root and, on wide content areas, the open setting beside it,
// under the one Last.fm scope the list's row, the Last.fm page and the developer group share.
LastfmScope {
    objectName: "lastfmScope"

    ProjectedSpaceScreen {
        objectName: "profileScreen"
        anchors.fill: parent
        focus: true
        navigator: ShellSpacesScope.spaces ? ShellSpacesScope.spaces.profile : null
        masterWidthKey: "profile_master_width_px_v1"
        spaceName: "profile"
        placeholderView: "ProfileDetailPlaceholder"
    }
}
