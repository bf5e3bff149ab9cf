import QtQuick
import Lyrette.Core

// Stands for a note that moderation removed: "Note removed", with the rule and a way to write
// to support for the note's author (showRule); quoted behind the faint rule.
NoteQuote {
    id: note

    // The ModerationRule's index.
    property int rule: 0
    property bool showRule: false

    faint: true
    implicitWidth: 15 + Math.max(line.implicitWidth, note.showRule ? Math.max(support.implicitWidth, mail.implicitWidth) : 0)
    Accessible.role: Accessible.StaticText
    Accessible.name: line.text
    Accessible.ignored: false

    Column {
        id: column
        width: parent.width
        spacing: 4

        Text {
            id: line
            objectName: "removedNoteText"
            width: Math.min(implicitWidth, column.width)
            text: LocaleScope.texts ? ModerationViews.removedNoteText(note, note.rule, note.showRule) : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: AppThemeContext.textMuted.bodyMedium.font
            color: AppThemeContext.textMuted.bodyMedium.color
        }

        Text {
            id: support
            objectName: "supportLine"
            visible: note.showRule
            width: Math.min(implicitWidth, column.width)
            text: LocaleScope.texts.moderationObject(ModerationViews.supportAddress)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: AppThemeContext.textTertiary.bodySmall.font
            color: AppThemeContext.textTertiary.bodySmall.color
        }

        SupportMailButton {
            id: mail
            visible: note.showRule
        }
    }
}
