import QtQuick
import Lyrette.Core
import Lyrette.Profile

// One choice among a few: ticked when selected; pressing an unselected one selects it.
SettingsTile {
    id: choice

    property string glyph
    property string label
    property string description
    property var onSelect: null

    title: choice.label
    subtitle: choice.description
    leadingGlyph: choice.glyph
    trailingGlyph: choice.selected ? "check" : ""
    trailingGlyphColor: AppThemeContext.colors.primary
    action: () => {
        if (!choice.selected && typeof choice.onSelect === "function")
            choice.onSelect();
    }
    checkable: true
}
