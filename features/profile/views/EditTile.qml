import QtQuick
import Lyrette.Core
import Lyrette.Profile

// A row that edits one text in place: the row face shows the value; pressing it opens an inline
// question with the field. `onSave` gets the trimmed text and answers an error text or nothing.
StateCrossfade {
    id: edit

    property string icon
    property string label
    property string value
    property var display: null
    property string hint
    property string fieldIcon
    property Component note: null
    property var onSave: null
    readonly property EditTileModel model: tileState

    // Keyed by the face itself, so the swap sees the new face.
    stateKey: edit.content
    sizeDuration: 200
    content: tileState.editing ? editor : row
    width: parent ? parent.width : implicitWidth

    EditTileModel {
        id: tileState
        value: edit.value
        onSave: edit.onSave
        onRefocusRequested: Qt.callLater(() => {
                if (tileState.editing && edit.current && edit.current.item && edit.current.item.fieldItem)
                    edit.current.item.fieldItem.forceActiveFocus();
            })
    }

    // The keyboard to the row, unless the editor is open.
    function focusRow() {
        if (!tileState.editing && edit.current && edit.current.item)
            edit.current.item.forceActiveFocus(Qt.OtherFocusReason);
    }

    // Closing the editor (saved or cancelled) gives the keyboard back to the row that opened it.
    Connections {
        target: tileState
        function onEditingChanged() {
            if (tileState.editing)
                return;
            Qt.callLater(() => {
                    if (!tileState.editing && edit.current && edit.current.item)
                        edit.current.item.forceActiveFocus(Qt.OtherFocusReason);
                });
        }
    }

    Component {
        id: row
        SettingsTile {
            objectName: "editTileRow"
            leadingGlyph: edit.icon
            titleView: Component {
                TitledValue {
                    title: edit.label
                    value: typeof edit.display === "function" ? edit.display(edit.value) : edit.value
                }
            }
            subtitleView: edit.note
            trailing: Component {
                IconGlyph {
                    name: "edit"
                    color: AppThemeContext.textMuted.bodyMedium.color
                }
            }
            accessibleName: edit.label
            accessibleDescription: typeof edit.display === "function" ? edit.display(edit.value) : edit.value
            action: () => tileState.open()
        }
    }

    Component {
        id: editor
        SettingsQuestion {
            objectName: "editTileEditor"
            question: edit.label
            confirmLabel: LocaleScope.texts.profileEditSave
            busy: tileState.saving
            onConfirm: () => tileState.submit()
            onCancel: () => tileState.close()
            field: Component {
                Row {
                    spacing: 8
                    property alias input: text
                    IconGlyph {
                        visible: edit.fieldIcon !== ""
                        name: edit.fieldIcon
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    AppTextField {
                        id: text
                        objectName: "editTileField"
                        width: parent.width - (edit.fieldIcon !== "" ? 28 : 0)
                        label: ""
                        description: edit.hint
                        error: tileState.error
                        focus: true
                        spokenLabel: edit.label
                        Component.onCompleted: {
                            text.input.text = tileState.text;
                            text.input.cursorPosition = text.input.text.length;
                            text.forceActiveFocus();
                        }
                        // Read-only while saving, not disabled: a disabled field would hand
                        // the keyboard to the next row, which the next key would then press.
                        Binding {
                            target: text.input
                            property: "readOnly"
                            value: tileState.saving
                        }
                        onTextChanged: tileState.text = text.text
                        submitted: () => tileState.submit()
                        Keys.onEscapePressed: event => {
                            tileState.close();
                            event.accepted = true;
                        }
                    }
                    function forceActiveFocus() {
                        text.forceActiveFocus();
                    }
                }
            }
        }
    }
}
