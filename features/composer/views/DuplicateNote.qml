import QtQuick
import Lyrette.Core
import Lyrette.Composer

// The note that the music item already went to some of the chosen people.
Item {
    id: note

    property real inset: 0
    // The state shown: the composer's, or an earlier one while it fades out.
    property var composerState: ComposerScope.state

    readonly property string text: ComposerViews.duplicateNote(note.composerState, note)
    readonly property bool shown: note.text.length > 0

    implicitWidth: note.shown ? row.implicitWidth + 2 * note.inset : 0
    implicitHeight: note.shown ? row.implicitHeight + 2 * note.inset : 0
    opacity: note.shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity  {
        NumberAnimation {
            duration: Motion.reduced ? 0 : 300
            easing.type: note.shown ? Easing.OutCubic : Easing.InCubic
        }
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: note.text

    Row {
        id: row
        x: note.inset
        y: note.inset
        width: note.width - 2 * note.inset
        spacing: 6
        IconGlyph {
            name: "history"
            size: 12
            color: AppThemeContext.colors.onSurfaceVariant
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "duplicateText"
            width: row.width - 18
            text: note.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: AppThemeContext.textMuted.labelMedium.font
            color: AppThemeContext.textMuted.labelMedium.color
        }
    }
}
