import QtQuick
import Lyrette.Core

// A letter's vibe: its glyph in an ink that stands out on `ground`, then its label. Nothing
// (an empty box) without a vibe.
Row {
    id: mark

    // The Vibe's index; -1 for none.
    property int vibe: -1
    property color ground: AppThemeContext.colors.surface

    readonly property string label: MusicViews.vibeLabel(LocaleScope.texts, mark.vibe)

    visible: mark.vibe >= 0
    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: mark.label

    VibeIcon {
        objectName: "vibeIcon"
        anchors.verticalCenter: parent.verticalCenter
        width: 16
        height: 16
        size: 16
        vibe: MusicViews.vibeName(mark.vibe)
        color: mark.ground
    }

    SectionLabel {
        objectName: "vibeLabel"
        anchors.verticalCenter: parent.verticalCenter
        label: mark.label
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 8
        Accessible.ignored: true
    }
}
