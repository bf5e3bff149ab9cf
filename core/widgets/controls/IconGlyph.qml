import QtQuick
import Lyrette.Core

// One glyph of the shipped icon font, by its ligature name ("close", "arrow_back").
Text {
    id: glyph

    property string name
    property real size: 20

    text: glyph.name
    textFormat: Text.PlainText
    font.family: "Material Icons"
    font.pixelSize: glyph.size
    color: AppThemeContext.colors.onSurface
    width: glyph.size
    height: glyph.size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
