import QtQuick
import Lyrette.Core

// A glyph bound to a shell command: while the hints are revealed it wears the key that
// completes the shortcut at its top-end corner, highlighted while that shortcut is pressed.
// The glyph itself is unchanged; the cap takes no pointer and is not read out.
Item {
    id: hint

    property string command
    default property alias glyph: body.data

    readonly property KeyHints hints: KeyHintsScope.hints
    readonly property var chord: hint.hints && hint.command !== "" && hint.hints.chords[hint.command] ? hint.hints.chords[hint.command] : []
    // Only on an active, visible screen.
    readonly property bool shown: hint.hints !== null && hint.hints.visible && hint.visible && hint.chord.length > 0
    readonly property bool highlighted: hint.shown && hint.hints.activeCommand === hint.command

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height

    Item {
        id: body
        anchors.fill: parent
    }

    // Built the first time the hints show (most visits never hold the modifier), then kept so
    // that it fades out; it fades in from hidden, as it would have been there all along.
    FirstUseLoader {
        z: 10
        wanted: hint.shown
        sourceComponent: KeyCap {
            id: cap
            property bool entered: false
            objectName: "keyHintCap"
            visible: hint.chord.length > 0 && opacity > 0
            badge: true
            label: hint.chord.length > 0 ? hint.chord[hint.chord.length - 1] : ""
            highlighted: hint.highlighted
            Accessible.ignored: true
            x: (hint.LayoutMirroring.enabled ? 0 : hint.width) - width / 2
            y: -height / 2
            opacity: cap.entered && hint.shown ? 1 : 0
            Component.onCompleted: cap.entered = true

            Behavior on opacity  {
                NumberAnimation {
                    duration: Motion.reduced ? 0 : 150
                    easing.type: Easing.OutCubic
                }
            }
        }
    }
}
