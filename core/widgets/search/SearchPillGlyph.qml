import QtQuick
import Lyrette.Core

// A disc-shaped glyph button at the pill's trailing end; a toggle shows its disc while on.
// Focused as a whole, it hands the keyboard to its button.
FocusScope {
    id: glyphButton

    property string glyph
    property string label
    // What a screen reader hears, where the tip's short label would repeat another control's.
    property string accessibleLabel: glyphButton.label
    property var action: null
    // undefined: not a toggle.
    property var toggled: undefined
    property real rowHeight: AppThemeContext.tapZone - 2

    readonly property bool on: glyphButton.toggled === true

    implicitWidth: glyphButton.rowHeight
    implicitHeight: glyphButton.rowHeight

    TappableArea {
        id: tappable
        anchors.centerIn: parent
        focus: true
        radius: 9999
        action: glyphButton.action
        accessibleName: glyphButton.accessibleLabel
        Accessible.checkable: glyphButton.toggled !== undefined
        Accessible.checked: glyphButton.on
        onHoveredChanged: if (tappable.hovered)
            tip.active = true

        Rectangle {
            objectName: "disc"
            width: 32
            height: 32
            radius: 16
            // Only a toggle ever shows its disc: a plain glyph reads no theme colour for it.
            color: {
                if (glyphButton.toggled === undefined)
                    return "transparent";
                const ground = AppThemeContext.colors.secondaryContainer;
                return Qt.rgba(ground.r, ground.g, ground.b, glyphButton.on ? 1 : 0);
            }

            Behavior on color  {
                ColorAnimation {
                    duration: Motion.reduced ? 0 : 200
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

    // Built on the first hover, then kept so that it fades out; placed by the tip itself, so
    // that a glyph never hovered makes no anchors for it.
    Loader {
        id: tip
        active: false
        z: 100
        sourceComponent: ToolTipLabel {
            x: (glyphButton.width - width) / 2
            y: glyphButton.height + 4
            text: glyphButton.label
            owner: tappable.hovered
        }
    }
}
