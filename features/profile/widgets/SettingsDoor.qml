import QtQuick
import Lyrette.Core

// A row that opens a page: the label (with its value when given), the leading view, the
// subtitle and the door glyph. `lit` reports hover or press when someone listens.
SettingsTile {
    id: door

    property string label
    property var labelStyle: null
    property var value: undefined
    property var onLit: null

    title: door.label
    titleStyle: door.labelStyle
    titleView: door.value !== undefined && door.value !== null ? titledValue : null
    trailing: Component {
        IconGlyph {
            name: "chevron_right"
            color: AppThemeContext.textMuted.bodyMedium.color
        }
    }
    accessibleDescription: door.value !== undefined && door.value !== null ? (door.value + (door.subtitle !== "" ? ", " + door.subtitle : "")) : door.subtitle

    readonly property bool litNow: door.hovered || door.pressed
    onLitNowChanged: if (typeof door.onLit === "function")
        door.onLit(door.litNow)

    Component {
        id: titledValue
        TitledValue {
            title: door.label
            titleStyle: door.labelStyle
            value: String(door.value)
        }
    }
}
