import QtQuick
import Halcy
import Lyrette.Core

// Wraps a view so that it opens a media item: a click opens it on the user's platform, a
// double click (or the Menu key, or Shift+Return) lets the user choose the platform. Return and
// Space open it from the keyboard. `media` is a QVariant holding the item; opened() follows a
// successful open, hover(inside) reports the pointer entering and leaving.
MediaGestureItem {
    id: gesture

    property var media
    property string label
    // What takes the keyboard on a tap: the gesture, or the control it is part of (a letter).
    property Item focusTarget: gesture
    default property alias content: body.data

    signal opened
    signal hover(bool inside)

    function open() {
        MediaOpening.open(gesture, gesture.media, function () {
                gesture.opened();
            });
    }
    function choose() {
        MediaOpening.choose(gesture, gesture.media, function () {
                gesture.opened();
            });
    }

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height
    activeFocusOnTab: true

    // A button whose press opens the item; its second action, "Open in", chooses the platform.
    Accessible.role: Accessible.Button
    Accessible.name: gesture.label
    Accessible.focusable: true
    // The role offers the press action; a handler would list it a second time.
    function accessiblePressAction() {
        KeyboardFocus.pressedByAssistant(gesture);
        gesture.open();
    }

    Keys.onPressed: event => {
        const choosing = event.key === Qt.Key_Menu || ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && (event.modifiers & Qt.ShiftModifier));
        if (choosing) {
            gesture.choose();
            event.accepted = true;
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            gesture.open();
            event.accepted = true;
        }
    }

    Item {
        id: body
        anchors.fill: parent
    }

    // Built only while the keyboard is here: a hidden ring still costs the renderer in a list.
    Loader {
        active: gesture.activeFocus && HalcyFocusHighlight.keyboard
        anchors.fill: parent
        anchors.margins: -2
        sourceComponent: Component {
            Rectangle {
                objectName: "focusRing"
                radius: 6
                color: "transparent"
                border.width: 2
                border.color: HalcyFocusHighlight.color
            }
        }
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
        onHoveredChanged: gesture.hover(hovered)
    }

    // A single tap waits out the double-click time, so that a double tap is only a choice.
    Timer {
        id: single
        interval: Qt.styleHints.mouseDoubleClickInterval
        onTriggered: gesture.open()
    }

    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: (point, button) => {
            KeyboardFocus.tapped(gesture.focusTarget);
            if (tapCount >= 2) {
                single.stop();
                gesture.choose();
            } else {
                single.restart();
            }
        }
    }
}
