import QtQuick
import Halcy
import Lyrette.Core

// The design system's glass button with a 20 px glyph, square at the tap zone, with a tooltip.
// Without an action it is disabled.
Item {
    id: skin

    property string icon
    property string tooltip
    property var action: null
    readonly property bool active: button.pressEnabled

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight
    activeFocusOnTab: false

    HalcyGlassButton {
        id: button
        objectName: "glassButton"
        anchors.fill: parent
        minimumWidth: AppThemeContext.tapZone
        minimumHeight: AppThemeContext.tapZone
        action: typeof skin.action === "function" ? skin.action : null
        semanticsLabel: skin.tooltip

        IconGlyph {
            name: skin.icon
            size: 20
            color: button.contentColor
        }
    }

    HoverHandler {
        id: hover
    }

    // Made the first time the pointer comes over the button (most visits never do), then kept
    // so that it fades out.
    FirstUseLoader {
        objectName: "toolTip"
        z: 100
        wanted: hover.hovered
        anchors.top: parent.bottom
        anchors.topMargin: 4
        anchors.horizontalCenter: parent.horizontalCenter
        sourceComponent: ToolTipLabel {
            text: skin.tooltip
            owner: hover.hovered
        }
    }
}
