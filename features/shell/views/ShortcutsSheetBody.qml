import QtQuick
import Lyrette.Core
import Lyrette.Shell

// The keyboard shortcuts sheet: every shell command with its keys, in command order. A row is
// one node for assistive technology; its keys move under the label when the sheet is narrow.
AppSheetBody {
    id: body
    objectName: "shortcutsSheet"

    padding: 24
    // The sheet holds the focus while it is open, so it is what a screen reader announces.
    focus: true
    Accessible.focusable: true
    Accessible.role: Accessible.Dialog
    Accessible.name: LocaleScope.texts.shortcutsTitle

    SheetCardHeader {
        title: LocaleScope.texts.shortcutsTitle
    }

    Item {
        width: 1
        height: 12
    }

    Repeater {
        model: ShortcutsSheet.rows(LocaleScope.texts)

        Item {
            id: row
            objectName: "shortcutRow"

            required property var modelData
            readonly property bool wraps: label.implicitWidth + 16 + chordRow.implicitWidth > row.width

            width: parent.width
            height: 6 + (row.wraps ? label.height + 4 + chordRow.height : Math.max(label.height, chordRow.height)) + 6
            Accessible.role: Accessible.StaticText
            Accessible.name: row.modelData.spoken

            Text {
                id: label
                anchors.left: parent.left
                y: row.wraps ? 6 : (row.height - height) / 2
                width: row.wraps ? row.width : Math.min(implicitWidth, row.width)
                text: row.modelData.label
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppThemeContext.textTheme.bodyMedium.color
                font: AppThemeContext.textTheme.bodyMedium.font
                Accessible.ignored: true
            }

            Row {
                id: chordRow
                anchors.right: parent.right
                y: row.wraps ? label.y + label.height + 4 : (row.height - height) / 2
                spacing: 8

                Repeater {
                    model: row.modelData.chords

                    Row {
                        id: part
                        required property var modelData
                        required property int index
                        spacing: 8

                        Text {
                            visible: part.index > 0
                            anchors.verticalCenter: parent.verticalCenter
                            text: LocaleScope.texts.authOrDivider
                            textFormat: Text.PlainText
                            color: AppThemeContext.textMuted.bodySmall.color
                            font: AppThemeContext.textMuted.bodySmall.font
                            Accessible.ignored: true
                        }

                        KeyChord {
                            labels: part.modelData
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }
}
