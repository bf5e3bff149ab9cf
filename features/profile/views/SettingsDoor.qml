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
    hasValue: door.value !== undefined && door.value !== null
    valueText: door.hasValue ? String(door.value) : ""
    trailingGlyph: "chevron_right"
    trailingGlyphColor: AppThemeContext.textMuted.bodyMedium.color
    accessibleDescription: door.hasValue ? (door.value + (door.subtitle !== "" ? ", " + door.subtitle : "")) : door.subtitle

    readonly property bool litNow: door.hovered || door.pressed
    onLitNowChanged: if (typeof door.onLit === "function")
        door.onLit(door.litNow)
}
