import QtQuick
import Lyrette.Core

// The pill at the top of the thread naming the day of the letters at the top edge. The owner
// binds it to a FloatingDayModel: it fades in when the thread scrolls and out 1200 ms after it
// rests, and gives way to the day labels and the unread divider coming up from below.
Item {
    id: area

    property bool shown: false
    property bool contentShown: false
    property string label
    property real pushUp: 0
    property real gap: 8 - pill.border.width
    readonly property real borderInset: pill.border.width
    readonly property real chipHeight: pill.height

    clip: true
    Accessible.ignored: true

    Rectangle {
        id: pill
        objectName: "dayPill"
        anchors.horizontalCenter: parent.horizontalCenter
        y: area.gap - area.pushUp
        width: text.implicitWidth + 32
        height: text.implicitHeight + 16
        radius: height / 2
        color: AppThemeContext.colors.surfaceContainerHigh
        border.color: AppThemeContext.colors.outlineVariant
        border.width: 1
        opacity: area.shown ? 1 : 0
        Behavior on opacity  {
            NumberAnimation {
                duration: Motion.reduced ? 0 : 200
                easing.type: Easing.OutCubic
            }
        }

        SectionLabel {
            id: text
            anchors.centerIn: parent
            visible: area.contentShown
            label: area.label
        }
    }
}
