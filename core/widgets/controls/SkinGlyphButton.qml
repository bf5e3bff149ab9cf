import QtQuick
import Lyrette.Core

// The design system's glass button with a 20 px glyph, square at the tap zone, with a tooltip;
// drawn as flat glass (a floating-surface capsule) until the glass controls land.
Item {
    id: skin

    property string icon
    property string tooltip
    property var action: null
    readonly property bool active: area.active

    implicitWidth: area.implicitWidth
    implicitHeight: area.implicitHeight
    activeFocusOnTab: false

    TappableArea {
        id: area
        anchors.fill: parent
        radius: 9999
        action: skin.action
        accessibleName: skin.tooltip

        Rectangle {
            width: AppThemeContext.tapZone
            height: AppThemeContext.tapZone
            radius: width / 2
            color: AppThemeContext.colors.surfaceContainer
            border.width: 1
            border.color: AppThemeContext.colors.outline
            opacity: area.active ? 1 : 0.5

            IconGlyph {
                anchors.centerIn: parent
                name: skin.icon
                size: 20
            }
        }
    }

    ToolTipLabel {
        text: skin.tooltip
        owner: area.hovered
        anchors.top: parent.bottom
        anchors.topMargin: 4
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
