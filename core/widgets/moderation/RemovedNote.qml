import QtQuick
import Lyrette.Core

// Stands for a note that moderation removed: "Note removed", with the rule and a way to write
// to support for the note's author (showRule).
Row {
    id: note

    // The ModerationRule's index.
    property int rule: 0
    property bool showRule: false

    spacing: 10
    Accessible.role: Accessible.StaticText
    Accessible.name: line.text

    Rectangle {
        objectName: "quoteLine"
        width: 3
        height: column.height
        radius: 1.5
        color: AppThemeContext.colors.outlineVariant
    }

    Column {
        id: column
        spacing: 4

        Text {
            id: line
            objectName: "removedNoteText"
            text: LocaleScope.texts ? ModerationViews.removedNoteText(note, note.rule, note.showRule) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: AppThemeContext.textMuted.bodyMedium.font
            color: AppThemeContext.textMuted.bodyMedium.color
        }

        Text {
            objectName: "supportLine"
            visible: note.showRule
            text: LocaleScope.texts.moderationObject(ModerationViews.supportAddress)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: AppThemeContext.textTertiary.bodySmall.font
            color: AppThemeContext.textTertiary.bodySmall.color
        }

        SupportMailButton {
            visible: note.showRule
        }
    }
}
