import QtQuick
import Lyrette.Core

// The caption buttons' glyphs, drawn as strokes so they stay crisp at any size.
Item {
    id: glyph

    // "close", "minimize", "maximize" or "restore"
    property string kind
    property real size: 16
    property color color
    readonly property real stroke: Math.max(1, Math.round(glyph.size / 10))

    width: glyph.size
    height: glyph.size

    Repeater {
        model: glyph.kind === "close" ? [45, -45] : []
        delegate: Rectangle {
            required property int modelData
            anchors.centerIn: parent
            width: glyph.size * 1.2
            height: glyph.stroke
            rotation: modelData
            antialiasing: true
            color: glyph.color
        }
    }

    Rectangle {
        visible: glyph.kind === "minimize"
        x: 1
        y: Math.round(glyph.size / 2 - glyph.stroke / 2)
        width: glyph.size - 2
        height: glyph.stroke
        color: glyph.color
    }

    Rectangle {
        visible: glyph.kind === "maximize"
        x: 1
        y: 1
        width: glyph.size - 2
        height: glyph.size - 2
        color: "transparent"
        border.width: glyph.stroke
        border.color: glyph.color
    }

    Item {
        visible: glyph.kind === "restore"
        anchors.fill: parent

        Rectangle {
            x: Math.round(glyph.size * 0.25)
            y: 1
            width: Math.round(glyph.size * 0.7)
            height: Math.round(glyph.size * 0.7)
            color: "transparent"
            border.width: glyph.stroke
            border.color: glyph.color
        }

        Rectangle {
            x: 1
            y: Math.round(glyph.size * 0.25)
            width: Math.round(glyph.size * 0.7)
            height: Math.round(glyph.size * 0.7)
            color: AppThemeContext.colors.surface
            border.width: glyph.stroke
            border.color: glyph.color
        }
    }
}
