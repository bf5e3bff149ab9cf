import QtQuick
import Lyrette.Core

// The activity indicator for short waits: eight staggered bars, or, once an outcome is set,
// its drawn mark (0 success, 1 failure); the two cross-fade over 150 ms (at once under reduced
// motion, where the bars stand still and the mark is drawn whole).
Item {
    id: loader

    property real size: 20
    property color color: "transparent"
    property real amplitude: 1
    property bool animate: true
    // -1 none, 0 success, 1 failure.
    property int outcome: -1

    implicitWidth: loader.size
    implicitHeight: loader.size

    WaveformBars {
        objectName: "wave"
        anchors.fill: parent
        amplitude: loader.amplitude
        // Under reduced motion the bars stand still.
        animate: loader.animate && loader.outcome < 0 && !Motion.reduced
        color: loader.color.a > 0 ? loader.color : "transparent"
        opacity: loader.outcome < 0 ? 1 : 0
        visible: opacity > 0

        Behavior on opacity  {
            NumberAnimation {
                duration: Motion.reduced ? 0 : 150
                easing.type: loader.outcome < 0 ? Easing.OutCubic : Easing.InCubic
            }
        }
    }

    WaveformMark {
        id: mark
        objectName: "mark"
        anchors.fill: parent
        visible: loader.outcome >= 0
        outcome: Math.max(0, loader.outcome)

        // Drawn once when shown, over 450 ms; complete at once under reduced motion, also when
        // it turns on while the mark is being drawn.
        NumberAnimation on progress  {
            id: drawing
            running: mark.visible
            from: 0
            to: 1
            duration: Motion.reduced ? 0 : 450
        }
        Connections {
            target: mark.Motion
            function onReducedChanged() {
                if (mark.Motion.reduced && drawing.running)
                    drawing.complete();
            }
        }
    }
}
