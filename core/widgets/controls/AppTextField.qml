import QtQuick
import Lyrette.Core

// The app's one text field: an optional label above, the input with its hint, a clear
// affordance when `clearable` says so, and a description or an error below. With `password`
// the text is hidden and submitting moves on to the next field unless an action is given.
// A secondary click opens our own paste menu.
FocusScope {
    id: field

    property bool password: false
    property alias text: input.text
    property string label
    property string hint
    property string description
    property string error
    property int maximumLength: 32767
    property var clearable: null
    // Called with the text on submit; in password mode without one, focus moves on.
    property var submitted: null
    property string autofillHint: field.password ? "password" : ""
    readonly property alias input: input
    property bool bare: false

    signal textEdited(string text)

    implicitWidth: 240
    implicitHeight: column.implicitHeight
    activeFocusOnTab: true

    Accessible.role: Accessible.EditableText
    Accessible.name: field.label !== "" ? field.label : field.hint
    Accessible.passwordEdit: field.password

    function submit() {
        if (typeof field.submitted === "function")
            field.submitted(input.text);
        else if (field.password) {
            const next = field.nextItemInFocusChain(true);
            if (next)
                next.forceActiveFocus(Qt.TabFocusReason);
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: 6

        Text {
            visible: field.label !== ""
            text: field.label
            textFormat: Text.PlainText
            color: field.error !== "" ? AppThemeContext.colors.error : AppThemeContext.textMuted.labelLarge.color
            font: AppThemeContext.textMuted.labelLarge.font
        }

        Rectangle {
            width: parent.width
            height: Math.max(AppThemeContext.tapZone - 8, input.implicitHeight + 16)
            radius: 8
            color: field.bare ? "transparent" : AppThemeContext.colors.surfaceContainerLowest
            border.width: field.bare ? 0 : 1
            border.color: field.error !== "" ? AppThemeContext.colors.error : input.activeFocus ? AppThemeContext.colors.primary : AppThemeContext.colors.outlineVariant

            TextInput {
                id: input
                objectName: "input"
                anchors.left: parent.left
                anchors.right: clear.visible ? clear.left : parent.right
                anchors.margins: field.bare ? 0 : 12
                anchors.verticalCenter: parent.verticalCenter
                focus: true
                clip: true
                echoMode: field.password ? TextInput.Password : TextInput.Normal
                maximumLength: field.maximumLength
                color: AppThemeContext.colors.onSurface
                selectionColor: AppThemeContext.wash(AppThemeContext.colors.primary, AppThemeContext.colors.surface)
                selectedTextColor: AppThemeContext.colors.onSurface
                font: AppThemeContext.textTheme.bodyMedium.font
                selectByMouse: true
                onAccepted: field.submit()
                onTextEdited: field.textEdited(input.text)

                Text {
                    objectName: "hint"
                    visible: input.text === "" && field.hint !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    text: field.hint
                    textFormat: Text.PlainText
                    color: AppThemeContext.textTertiary.bodyMedium.color
                    font: AppThemeContext.textTheme.bodyMedium.font
                }
            }

            GlyphButton {
                id: clear
                objectName: "clear"
                visible: typeof field.clearable === "function" && field.clearable(input.text)
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                variant: "ghost"
                icon: "close"
                iconSize: 16
                tooltip: LocaleScope.texts.searchClear
                action: function () {
                    input.clear();
                    field.textEdited("");
                }
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: menu.open(field)
            }
        }

        Text {
            visible: field.error !== "" || field.description !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: field.error !== "" ? field.error : field.description
            textFormat: Text.PlainText
            color: field.error !== "" ? AppThemeContext.textDestructive.labelMedium.color : AppThemeContext.textMuted.labelMedium.color
            font: AppThemeContext.textMuted.labelMedium.font
        }
    }

    FieldMenu {
        id: menu
    }
}
