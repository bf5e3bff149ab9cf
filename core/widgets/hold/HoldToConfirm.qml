import QtQuick
import Halcy
import Lyrette.Core

// A destructive action confirmed by holding: the error fill grows from the start edge over
// 3 s while the pointer, Space or Enter is held, ticks on the way, confirms once when full and
// drains back quickly when let go early. The label is split in two colours at the fill's edge.
// While busy it shows the loader on a full fill and takes no press and no focus.
Item {
    id: hold

    property string label
    property var confirm: null
    property bool busy: false

    readonly property HoldToConfirmState model: holdState
    readonly property real progress: holdState.progress
    readonly property bool rtl: hold.LayoutMirroring.enabled || Qt.application.layoutDirection === Qt.RightToLeft
    readonly property color ground: AppThemeContext.colors.surfaceContainer

    implicitWidth: Math.max(200, text.implicitWidth + 32)
    implicitHeight: Math.max(AppThemeContext.tapZone, text.implicitHeight + 24)
    activeFocusOnTab: holdState.focusable
    focus: false

    Accessible.role: Accessible.Button
    Accessible.name: hold.label
    Accessible.focusable: holdState.focusable
    // Assistive technology confirms with its long press; Qt offers it as the press action (the
    // role lists it, so no handler lists it a second time).
    function accessiblePressAction() {
        holdState.accessibilityConfirm();
    }

    HoldToConfirmState {
        id: holdState
        busy: hold.busy
        onConfirmed: if (typeof hold.confirm === "function")
            hold.confirm()
    }

    FrameAnimation {
        running: holdState.running
        onTriggered: holdState.tick()
    }

    Keys.onPressed: event => event.accepted = holdState.keyPress(event.key, event.isAutoRepeat)
    Keys.onReleased: event => event.accepted = holdState.keyRelease(event.key, event.isAutoRepeat)
    onActiveFocusChanged: if (!hold.activeFocus)
        holdState.focusLost()
    onBusyChanged: if (hold.busy && hold.activeFocus)
        hold.focus = false

    Rectangle {
        id: shape
        anchors.fill: parent
        radius: 16
        color: Qt.tint(hold.ground, Qt.rgba(AppThemeContext.colors.error.r, AppThemeContext.colors.error.g, AppThemeContext.colors.error.b, 0.08))
        border.width: hold.activeFocus && HalcyFocusHighlight.keyboard ? 2 : 1
        border.color: hold.activeFocus && HalcyFocusHighlight.keyboard ? AppThemeContext.colors.error : AppThemeContext.wash(AppThemeContext.colors.error, hold.ground)
        clip: true

        Rectangle {
            id: fill
            objectName: "holdFill"
            width: hold.progress * shape.width
            height: shape.height
            x: hold.rtl ? shape.width - width : 0
            radius: shape.radius
            color: AppThemeContext.colors.error
        }
    }

    // The label twice: on-error over the fill, error beside it, each cut at the fill's edge.
    Item {
        anchors.fill: parent
        visible: !hold.busy

        Item {
            objectName: "labelOverFill"
            x: fill.x
            width: fill.width
            height: parent.height
            clip: true

            Text {
                x: -fill.x + (hold.width - width) / 2
                anchors.verticalCenter: parent.verticalCenter
                text: hold.label
                textFormat: Text.PlainText
                font: AppThemeContext.textDestructive.labelLarge.font
                color: AppThemeContext.colors.onError
                Accessible.ignored: true
            }
        }

        Item {
            objectName: "labelBeside"
            x: hold.rtl ? 0 : fill.width
            width: hold.width - fill.width
            height: parent.height
            clip: true

            Text {
                id: text
                x: -parent.x + (hold.width - width) / 2
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, hold.width - 32)
                elide: Text.ElideRight
                text: hold.label
                textFormat: Text.PlainText
                font: AppThemeContext.textDestructive.labelLarge.font
                color: AppThemeContext.colors.error
                Accessible.ignored: true
            }
        }
    }

    WaveformLoader {
        anchors.centerIn: parent
        visible: hold.busy
        size: 16
        color: AppThemeContext.colors.onError
    }

    HoverHandler {
        cursorShape: hold.busy ? Qt.ArrowCursor : Qt.PointingHandCursor
    }

    // A press starts the hold; lifting or a cancelled press lets go.
    TapHandler {
        gesturePolicy: TapHandler.WithinBounds
        onPressedChanged: pressed ? holdState.press() : holdState.release()
        onCanceled: holdState.release()
    }
}
