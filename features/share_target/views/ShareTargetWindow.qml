import QtQuick
import Lyrette.Core
import Lyrette.Profile
import Lyrette.ShareTarget

// What the share-target role shows: the screen inside its scope over this process's host,
// with the scope's own profile and the track lens around it.
ShareTargetScope {
    id: scope

    host: PlatformShareTargetHost {
    }

    ProfileScope {
        anchors.fill: parent
        controller: scope.profileController

        TrackLensScope {
            anchors.fill: parent
            controller: scope.trackLensController

            ShareTargetScreen {
                anchors.fill: parent
            }
        }
    }
}
