import QtQuick
import Lyrette.Core
import Lyrette.Shell

// A space shown plainly on narrow content areas and as master and detail on wide ones.
SpaceProjectionHost {
    id: host

    masterDetail: ContentAreaScope.masterDetail
    // Where the keyboard lands when it comes to the detail pane's placeholder, which has no
    // controls: the main control the master page names, if any.
    readonly property Item mainControl: host.masterView ? host.masterView.mainControl || null : null

    Hairline {
        visible: host.masterDetail
        x: host.masterWidth
        z: 1
        vertical: true
    }
}
