import QtQuick
import Lyrette.Core
import Lyrette.Shell

// A space shown plainly on narrow content areas and as master and detail on wide ones.
SpaceProjectionHost {
    id: host

    masterDetail: ContentAreaScope.masterDetail

    Hairline {
        visible: host.masterDetail
        x: host.masterWidth
        z: 1
        vertical: true
    }
}
