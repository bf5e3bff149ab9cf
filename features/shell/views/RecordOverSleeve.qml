import QtQuick
import Lyrette.Core

// A record standing 22 out of the top of its sleeve; landed, it slides down behind the
// sleeve's front over 200 ms.
Item {
    id: picture
    objectName: "recordOverSleeve"

    property bool landed: false

    width: 56
    height: 80
    Accessible.ignored: true

    InkDisc {
        objectName: "dropSlotRecord"
        x: 2
        y: picture.landed ? 26 : 2
        width: 52
        height: 52

        Behavior on y  {
            NumberAnimation {
                duration: Motion.reduced ? 0 : 200
                easing.type: Easing.OutCubic
            }
        }
    }

    InkSleeve {
        x: 0
        y: 24
        width: 56
        height: 56
        art: 2
    }
}
