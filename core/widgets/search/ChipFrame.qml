import QtQuick
import Lyrette.Core

// The frame both chips share: a pill-shaped tap target whose size, padding and colours animate
// over 200 ms, inside the chrome's text ceiling. It never takes focus from a field by pointer.
TappableArea {
    id: frame

    property real padding: 0
    property color borderColor: "transparent"
    property real chipHeight: 32
    property color ground: "transparent"
    default property alias row: content.data

    radius: 9999

    ChromeTextCeiling {
        width: content.implicitWidth + 2 * frame.padding
        height: frame.chipHeight

        Behavior on width  {
            NumberAnimation {
                duration: 200
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: frame.ground
            border.width: frame.borderColor.a > 0 ? 1 : 0
            border.color: frame.borderColor

            Behavior on color  {
                ColorAnimation {
                    duration: 200
                }
            }
            Behavior on border.color  {
                ColorAnimation {
                    duration: 200
                }
            }
        }

        Row {
            id: content
            anchors.centerIn: parent
        }
    }
}
