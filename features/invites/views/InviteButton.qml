import QtQuick
import Lyrette.Core

// A kit button of the invites cards: a leading glyph (the in-progress mark while busy) and its
// label. Busy or without an action it is disabled.
KitButton {
    id: button

    property string glyph
    property string text
    property bool busy: false
    property bool destructiveText: false

    readonly property color contentColor: button.filled ? button.onFill : button.destructiveText ? AppThemeContext.colors.error : AppThemeContext.colors.onSurface

    accessibleName: button.text
    Accessible.description: button.busy ? LocaleScope.texts.commonLoading : ""

    WaveformLoader {
        visible: button.busy
        anchors.verticalCenter: parent.verticalCenter
        size: 16
        color: button.contentColor
    }

    IconGlyph {
        visible: !button.busy && button.glyph !== ""
        anchors.verticalCenter: parent.verticalCenter
        name: button.glyph
        size: 18
        color: button.contentColor
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: button.text
        textFormat: Text.PlainText
        color: button.contentColor
        font: AppThemeContext.textTheme.bodyMedium.font
    }
}
