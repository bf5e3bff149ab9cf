import QtQuick
import Lyrette.Core

// The composer's mode chip: a glyph and a label, outlined, filled while selected.
ChipFrame {
    id: chip

    property string label
    property string glyph
    property bool selected: false

    padding: 12
    chipHeight: 36
    ground: chip.selected ? AppThemeContext.colors.secondaryContainer : "transparent"
    borderColor: chip.selected ? AppThemeContext.colors.onSurface : AppThemeContext.colors.outlineVariant
    accessibleName: chip.label
    Accessible.checkable: true
    Accessible.checked: chip.selected

    IconGlyph {
        anchors.verticalCenter: parent.verticalCenter
        name: chip.glyph
        size: 16
        color: chip.selected ? AppThemeContext.colors.onSurface : AppThemeContext.colors.onSurfaceVariant
    }

    Item {
        width: 6
        height: 1
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: chip.label
        textFormat: Text.PlainText
        font.family: AppThemeContext.textTheme.bodySmall.font.family
        font.pixelSize: AppThemeContext.textTheme.bodySmall.font.pixelSize
        font.weight: chip.selected ? Font.DemiBold : AppThemeContext.textTheme.bodySmall.font.weight
        color: chip.selected ? AppThemeContext.colors.onSurface : AppThemeContext.textMuted.bodySmall.color
    }
}
