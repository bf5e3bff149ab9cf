import QtQuick
import Lyrette.Core
import Lyrette.Composer

// The chosen track's record: it slides out of the cover when the track is ready, spins while it
// is pending and coasts to rest when it stops.
Item {
    id: thumb

    property string artworkUrl
    // MediaStatus: 0 ready, 1 pending, 2 failed.
    property int status: 0
    property string vibe
    property bool sealed: false

    readonly property real row: MusicViews.artSide(2)
    readonly property alias motion: motion

    implicitWidth: 80
    implicitHeight: thumb.row
    Accessible.ignored: true

    VinylThumbState {
        id: motion
        status: thumb.status
        sealed: thumb.sealed
    }

    InkDisc {
        objectName: "thumbDisc"
        size: 52
        width: 52
        height: 52
        angle: motion.turn
        vibe: thumb.vibe
        y: (thumb.row - 52) / 2
        x: (thumb.row - 52) / 2 + 24 * motion.out
    }

    AlbumArt {
        objectName: "thumbCover"
        size: 2
        artworkUrl: thumb.status === 0 ? thumb.artworkUrl : ""
        sleeve: InkSleeve {
            art: 2
        }
    }
}
