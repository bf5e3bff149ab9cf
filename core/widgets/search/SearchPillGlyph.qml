import QtQuick
import Lyrette.Core

// A disc-shaped glyph button at the pill's trailing end; a toggle shows its disc while on.
Item {
    id: glyphButton

    property string glyph
    property string label
    property var action: null
    // undefined: not a toggle.
    property var toggled: undefined
    property real rowHeight: AppThemeContext.tapZone - 2

    readonly property bool on: glyphButton.toggled === true

    implicitWidth: glyphButton.rowHeight
    implicitHeight: glyphButton.rowHeight

    TappableArea {
        anchors.centerIn: parent
        radius: 9999
        action: glyphButton.action
        accessibleName: glyphButton.label
        Accessible.checkable: glyphButton.toggled !== undefined
        Accessible.checked: glyphButton.on

        Rectangle {
            objectName: "disc"
            width: 32
            height: 32
            radius: 16
            color: Qt.rgba(AppThemeContext.colors.secondaryContainer.r, AppThemeContext.colors.secondaryContainer.g, AppThemeContext.colors.secondaryContainer.b, glyphButton.on ? 1 : 0)

            Behavior on color  {
                ColorAnimation {
                    duration: 200
                }
            }

            IconGlyph {
                anchors.centerIn: parent
                name: glyphButton.glyph
                size: 16
                color: glyphButton.on ? AppThemeContext.colors.onSurface : AppThemeContext.colors.onSurfaceVariant
            }
        }
    }

    HoverHandler {
        id: rest
        onHoveredChanged: if (hovered)
            tip.active = true
    }

    // Built on the first hover, then kept so that it fades out.
    Loader {
        id: tip
        active: false
        anchors.top: parent.bottom
        anchors.topMargin: 4
        anchors.horizontalCenter: parent.horizontalCenter
        z: 100
        sourceComponent: ToolTipLabel {
            text: glyphButton.label
            owner: rest.hovered
        }
    }
}
