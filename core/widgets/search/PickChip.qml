import QtQuick
import Lyrette.Core

// A chip for a term the search understood: its avatar or glyph, the label and a remove glyph.
// The tap removes the term; selected while it is the last chip, armed for removal.
ChipFrame {
    id: chip

    // 32: the diameter of an inline avatar.
    readonly property real diameter: 32
    readonly property real labelInset: 40
    property Component leading
    property string label
    property string hint
    property bool selected: false

    chipHeight: chip.diameter
    ground: chip.selected ? AppThemeContext.selected(AppThemeContext.colors.surfaceContainer) : AppThemeContext.colors.secondaryContainer
    accessibleName: chip.label
    Accessible.description: chip.hint
    Accessible.checkable: true
    Accessible.checked: chip.selected

    Item {
        width: chip.diameter
        height: chip.diameter

        Loader {
            anchors.centerIn: parent
            sourceComponent: chip.leading
        }
    }

    Item {
        width: chip.labelInset - chip.diameter
        height: 1
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, 200)
        text: chip.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font: AppThemeContext.textTheme.bodySmall.font
        color: AppThemeContext.textTheme.bodySmall.color
        Accessible.ignored: true
    }

    Item {
        width: chip.diameter
        height: chip.diameter

        IconGlyph {
            anchors.centerIn: parent
            name: "close"
            size: 12
            color: AppThemeContext.colors.onSurfaceVariant
        }
    }
}
