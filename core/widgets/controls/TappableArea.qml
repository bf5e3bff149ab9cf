import QtQuick
import Halcy
import Lyrette.Core

// The app's one plain tap target: theme ink behind the content while hovered, focused from
// the keyboard or pressed, Enter/Space activation, and a hit zone never smaller than the tap zone (the
// content sits in its centre; a tap in the margin counts as a tap on it). Without an action
// it is disabled: no ink, no focus, the arrow pointer.
FocusScope {
    id: area

    // What a tap or keyboard activation runs; null disables the area.
    property var action: null
    // 9999 is the pill form.
    property real radius: 0
    // Replaces the theme's ink in every highlighted state.
    property color inkColor: "transparent"
    // Whether hovering shows the ink: off in a list whose lit row is the keyboard's choice, so that
    // one row is highlighted at a time.
    property bool hoverInk: true
    property string accessibleName
    // Whether Tab stops here: a part of a control that is itself the stop (a letter's bubble)
    // is none, and a tap on it hands the keyboard to focusTarget, the control it is part of.
    property bool tabStop: true
    property Item focusTarget: area
    default property alias content: body.data

    readonly property bool active: typeof area.action === "function"
    // Qt replays the cursor position a finger leaves behind as a mouse hover each frame; a
    // hover still at that spot is the finger's, not the mouse's.
    readonly property bool hovered: hover.hovered && !area.hoverLeftByTouch
    readonly property bool hoverLeftByTouch: Math.abs(hover.point.scenePosition.x - area.touchSpot.x) < 1 && Math.abs(hover.point.scenePosition.y - area.touchSpot.y) < 1
    property point touchSpot: Qt.point(NaN, NaN)
    // Set by a press that began while active; losing the action clears it for that press.
    readonly property bool pressed: area.pressHeld
    property bool pressHeld: false
    readonly property real zone: AppThemeContext.tapZone
    // The content: the first child.
    readonly property Item child: body.child
    readonly property real childWidth: body.width
    readonly property real childHeight: body.height
    // The keyboard brought the focus here: the ink and the ring show it.
    readonly property bool focusHighlighted: area.active && area.activeFocus && HalcyFocusHighlight.keyboard

    function activate() {
        if (area.active)
            area.action();
    }

    // Nothing to tap without a child: no size at all.
    implicitWidth: area.child ? Math.max(area.childWidth, area.zone) : 0
    implicitHeight: area.child ? Math.max(area.childHeight, area.zone) : 0
    // Qt refuses to drop a Tab stop that holds the focus: the stop goes once the focus has.
    activeFocusOnTab: area.tabStop && (area.active || area.activeFocus)
    focus: false

    // Without an action it only shows what it holds (a row inside a suggestion's own button).
    Accessible.role: area.active ? Accessible.Button : Accessible.StaticText
    Accessible.name: area.accessibleName
    Accessible.focusable: area.active && area.tabStop
    // A button's role offers the press action itself; other roles, a tab's, get it from the
    // body's relay.
    function accessiblePressAction() {
        if (area.active)
            KeyboardFocus.pressedByAssistant(area.focusTarget);
        area.activate();
    }

    // Return, Enter and Space activate it: the body takes them.
    onActiveChanged: {
        if (!area.active)
            area.pressHeld = false;
        if (!area.active && area.activeFocus)
            area.focus = false;
    }

    readonly property color ink: !area.active ? "transparent" : area.pressed ? (area.inkColor.a > 0 ? area.inkColor : AppThemeContext.ink.second) : ((area.hovered && area.hoverInk) || area.focusHighlighted) ? (area.inkColor.a > 0 ? area.inkColor : AppThemeContext.ink.first) : "transparent"

    Rectangle {
        objectName: "ink"
        x: body.x
        y: body.y
        width: area.childWidth
        height: area.childHeight
        radius: area.radius >= 9999 ? Math.min(width, height) / 2 : area.radius
        color: area.ink
    }

    HalcyFocusRing {
        objectName: "focusRing"
        visible: area.focusHighlighted
        x: body.x - 5
        y: body.y - 5
        width: area.childWidth + 10
        height: area.childHeight + 10
    }

    // Sized to its first child.
    TappableBody {
        id: body
        objectName: "tappableBody"
        x: Math.round((area.width - area.childWidth) / 2)
        y: Math.round((area.height - area.childHeight) / 2)
    }

    // Hover is the mouse's: a finger on the screen is a press, not a hover.
    HoverHandler {
        id: hover
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        cursorShape: area.active ? Qt.PointingHandCursor : Qt.ArrowCursor
    }

    // The whole zone takes the tap, the margin included. Without an action it takes none, so
    // an area around it gets the tap.
    TapHandler {
        id: tap
        enabled: area.active
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: {
            if (area.active)
                KeyboardFocus.tapped(area.focusTarget);
            area.activate();
        }
        onPressedChanged: {
            area.pressHeld = tap.pressed && area.active;
            if (tap.pressed && tap.point.device && tap.point.device.type === PointerDevice.TouchScreen)
                area.touchSpot = tap.point.scenePosition;
        }
    }
}
