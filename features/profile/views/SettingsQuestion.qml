import QtQuick
import Lyrette.Core

// An inline question in place of a row: the question, an optional field and hint, then Cancel
// and the confirm control side by side (a hold control when `hold`).
SettingsBlock {
    id: question

    property string question
    property string hint
    property Component field: null
    property string confirmLabel
    property var onConfirm: null
    property var onCancel: null
    property bool destructive: false
    property bool hold: false
    property bool busy: false
    // A third answer beside Cancel (copying the link a browser wait is on); none when empty.
    property string sideLabel: ""
    property var onSide: null
    readonly property Item fieldItem: fieldLoader.item

    Column {
        spacing: 0

        Text {
            width: parent.width
            text: question.question
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: AppThemeContext.textTheme.titleSmall.font
            color: AppThemeContext.colors.onSurface
            Accessible.role: Accessible.StaticText
            Accessible.name: question.question
        }
        Item {
            width: 1
            height: 12
            visible: question.field !== null
        }
        Loader {
            id: fieldLoader
            width: parent.width
            active: question.field !== null
            visible: active
            sourceComponent: question.field
        }
        Item {
            width: 1
            height: 4
            visible: question.hint !== ""
        }
        Text {
            width: parent.width
            visible: question.hint !== ""
            text: question.hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: AppThemeContext.textMuted.bodySmall.font
            color: AppThemeContext.textMuted.bodySmall.color
            // What to do and why, read where it shows.
            Accessible.role: Accessible.StaticText
            Accessible.name: question.hint
        }
        Item {
            width: 1
            height: 16
        }
        Row {
            id: buttons
            width: parent.width
            spacing: 8
            readonly property int answers: question.sideLabel !== "" ? 3 : 2
            readonly property real half: (width - spacing * (answers - 1)) / answers
            readonly property real rowHeight: Math.max(cancel.implicitHeight, holder.implicitHeight)

            KitButton {
                id: cancel
                objectName: "questionCancel"
                width: buttons.half
                height: buttons.rowHeight
                variant: "outline"
                accessibleName: LocaleScope.texts.commonCancel
                action: question.busy ? null : () => {
                    if (typeof question.onCancel === "function")
                        question.onCancel();
                }
                ButtonLabel {
                    text: LocaleScope.texts.commonCancel
                }
            }
            KitButton {
                objectName: "questionSide"
                visible: question.sideLabel !== ""
                width: buttons.half
                height: buttons.rowHeight
                variant: "outline"
                accessibleName: question.sideLabel
                action: () => {
                    if (typeof question.onSide === "function")
                        question.onSide();
                }
                ButtonLabel {
                    text: question.sideLabel
                }
            }
            Loader {
                id: holder
                width: buttons.half
                height: buttons.rowHeight
                sourceComponent: question.hold ? holdConfirm : plainConfirm
            }
        }
    }

    Component {
        id: holdConfirm
        HoldToConfirm {
            objectName: "questionConfirm"
            label: question.confirmLabel
            busy: question.busy
            confirm: () => {
                if (typeof question.onConfirm === "function")
                    question.onConfirm();
            }
        }
    }
    Component {
        id: plainConfirm
        KitButton {
            id: confirmButton
            objectName: "questionConfirm"
            variant: question.destructive ? "destructive" : "primary"
            accessibleName: question.confirmLabel
            action: question.busy ? null : () => {
                if (typeof question.onConfirm === "function")
                    question.onConfirm();
            }
            WaveformLoader {
                visible: question.busy
                size: 16
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            }
            Text {
                text: question.confirmLabel
                textFormat: Text.PlainText
                font: AppThemeContext.textTheme.labelLarge.font
                color: confirmButton.onFill
            }
        }
    }
}
