import QtQuick
import Lyrette.Shell

// The profile space: the profile root and, on wide content areas, the open setting beside it.
ProjectedSpaceScreen {
    objectName: "profileScreen"
    navigator: ShellSpacesScope.spaces ? ShellSpacesScope.spaces.profile : null
    masterWidthKey: "profile_master_width_px_v1"
    spaceName: "profile"
    placeholderView: "ProfileDetailPlaceholder"
}
