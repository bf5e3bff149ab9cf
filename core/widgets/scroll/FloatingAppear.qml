import QtQuick
import Lyrette.Core

// Shows or hides a floating control: scale 1 ↔ 0.8 and a fade, 200 ms; hidden, it takes no
// pointer events, and once faded out it is not shown at all.
Item {
    id: appear

    property bool shown: true
    property real hiddenScale: 0.8
    default property alias content: body.data

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height
    enabled: appear.shown
    // Faded out it is gone, for screen readers and the focus chain too.
    visible: appear.shown || appear.opacity > 0
    scale: appear.shown ? 1 : appear.hiddenScale
    opacity: appear.shown ? 1 : 0

    Behavior on scale  {
        NumberAnimation {
            duration: Motion.reduced ? 0 : 200
            easing.type: Easing.OutCubic
        }
    }
    Behavior on opacity  {
        NumberAnimation {
            duration: Motion.reduced ? 0 : 200
            easing.type: Easing.OutCubic
        }
    }

    Item {
        id: body
        anchors.fill: parent
    }
}
