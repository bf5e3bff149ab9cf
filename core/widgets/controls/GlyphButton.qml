import QtQuick
import Lyrette.Core

// The kit's icon button with a tooltip, announced as a button named by the tooltip. A ghost
// button that is enabled shows its glyph muted; a filled one draws it in its fill's ink.
// Focused as a whole, it hands the keyboard to its button.
FocusScope {
    id: glyphButton

    property string icon
    property string tooltip
    property real iconSize: 20
    property var action: null
    property string variant: "outline"
    readonly property bool active: button.active

    implicitWidth: AppThemeContext.tapZone
    implicitHeight: AppThemeContext.tapZone

    KitButton {
        id: button
        anchors.fill: parent
        focus: true
        action: glyphButton.action
        variant: glyphButton.variant
        accessibleName: glyphButton.tooltip

        IconGlyph {
            name: glyphButton.icon
            size: glyphButton.iconSize
            color: button.filled ? button.onFill : glyphButton.variant === "ghost" && button.active ? AppThemeContext.colors.onSurfaceVariant : AppThemeContext.colors.onSurface
        }
    }

    HoverHandler {
        id: rest
    }

    ToolTipLabel {
        text: glyphButton.tooltip
        owner: rest.hovered
        anchors.top: parent.bottom
        anchors.topMargin: 4
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
