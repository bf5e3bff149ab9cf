import QtQuick
import Halcy
import Lyrette.Core

// The component kit's button: outline or ghost, as narrow as its content. Without an action it
// shows disabled.
FocusScope {
    id: button

    property var action: null
    // "outline", "ghost", or the filled "primary" and "destructive".
    property string variant: "outline"
    property string accessibleName
    default property alias content: row.data

    readonly property bool active: typeof button.action === "function"

    function activate() {
        if (button.active)
            button.action();
    }

    implicitWidth: row.implicitWidth + 32
    implicitHeight: Math.max(36, AppThemeContext.tapZone - 8)
    // Qt refuses to drop a Tab stop that holds the focus: the stop goes once the focus has.
    activeFocusOnTab: button.active || button.activeFocus
    opacity: button.active ? 1 : 0.5

    Accessible.role: Accessible.Button
    Accessible.name: button.accessibleName
    // The role already offers the press action; a handler would list it a second time.
    function accessiblePressAction() {
        KeyboardFocus.pressedByAssistant(button);
        button.activate();
    }
    Keys.onReturnPressed: button.activate()
    Keys.onEnterPressed: button.activate()
    Keys.onSpacePressed: button.activate()

    readonly property bool focusHighlighted: button.active && button.activeFocus && HalcyFocusHighlight.keyboard
    readonly property bool filled: button.variant === "primary" || button.variant === "destructive"
    // What a filled button's content is drawn in.
    readonly property color onFill: button.variant === "destructive" ? AppThemeContext.colors.onError : AppThemeContext.colors.onPrimary

    Rectangle {
        anchors.fill: parent
        radius: 8
        visible: button.filled
        color: button.variant === "destructive" ? AppThemeContext.colors.error : AppThemeContext.colors.primary
    }

    // The highlight: the theme's ink on an outline or ghost button; on a filled one a light wash
    // of its content's colour, since the opaque ink would hide the fill and read as disabled.
    readonly property color highlight: !button.active ? "transparent" : button.filled ? Qt.rgba(button.onFill.r, button.onFill.g, button.onFill.b, tap.pressed ? 0.16 : (hover.hovered || button.focusHighlighted) ? 0.08 : 0) : tap.pressed ? AppThemeContext.ink.second : (hover.hovered || button.focusHighlighted) ? AppThemeContext.ink.first : "transparent"

    Rectangle {
        objectName: "highlight"
        anchors.fill: parent
        radius: 8
        color: button.highlight
        border.width: button.variant === "outline" ? 1 : 0
        border.color: AppThemeContext.colors.outlineVariant
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
    }

    HalcyFocusRing {
        objectName: "focusRing"
        visible: button.focusHighlighted
        x: -5
        y: -5
        width: button.width + 10
        height: button.height + 10
    }

    HoverHandler {
        id: hover
        cursorShape: button.active ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    TapHandler {
        id: tap
        // An exclusive grab: a tap on the button never also reaches what lies behind it (the
        // barrier of the sheet it sits in).
        gesturePolicy: TapHandler.ReleaseWithinBounds
        // A button without an action (one fading out above its successor, say) takes no tap.
        enabled: button.active
        onTapped: {
            if (button.active)
                KeyboardFocus.tapped(button);
            button.activate();
        }
    }
}
