import QtQuick
import Lyrette.Core

// The kit's tooltip on a floating surface, shown 300 ms after the pointer rests on its owner
// (`owner` tells whether it does).
Rectangle {
    id: tip

    property string text
    property bool owner: false
    readonly property bool shown: tip.owner && delay.elapsed

    // The delay restarts only once the pointer has left: a one-shot timer stops itself right
    // after it fires, so its stopping cannot be what hides the tip.
    Timer {
        id: delay
        property bool elapsed: false
        interval: 300
        running: tip.owner
        onTriggered: elapsed = true
    }
    onOwnerChanged: if (!tip.owner)
        delay.elapsed = false

    visible: opacity > 0
    opacity: tip.shown && tip.text !== "" ? 1 : 0
    z: 100
    width: label.implicitWidth + 16
    height: label.implicitHeight + 8
    radius: 8
    color: AppThemeContext.colors.surfaceContainerHigh
    border.width: 1
    border.color: AppThemeContext.colors.outline
    Accessible.ignored: true

    Behavior on opacity  {
        NumberAnimation {
            duration: Motion.reduced ? 0 : 150
        }
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: tip.text
        textFormat: Text.PlainText
        color: AppThemeContext.colors.onSurface
        font: AppThemeContext.textTheme.labelMedium.font
    }
}
