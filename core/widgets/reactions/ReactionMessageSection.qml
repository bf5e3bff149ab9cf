import QtQuick
import Lyrette.Core

// The reply message under the reaction: a field of one to four lines and, beside it, Send while
// editing or Edit while the sent message is shown.
Item {
    id: section

    property ReactionMessageController controller
    property ReactionMessageFocus focusNode
    property var sentMessage: null
    property var messageRemoved: null
    property var sendAction: null
    readonly property alias messageState: messageState
    readonly property alias field: field

    implicitHeight: Math.max(field.implicitHeight, buttons.height + 2) + 8

    // Once sent, the field turns read-only: the keyboard moves on to Edit, and the sent state is
    // read out.
    readonly property bool showingSent: messageState.showingSent
    property string announcement: ""
    onShowingSentChanged: {
        section.announcement = section.showingSent ? LocaleScope.texts.composerSent : "";
        if (section.showingSent && field.input.activeFocus)
            Qt.callLater(() => {
                    if (edit.enabled)
                        edit.forceActiveFocus(Qt.OtherFocusReason);
                });
    }

    Text {
        objectName: "sentAnnouncement"
        width: 0
        height: 0
        opacity: 0
        text: section.announcement
        textFormat: Text.PlainText
        Accessible.role: Accessible.AlertMessage
        Accessible.name: section.announcement
        Accessible.ignored: section.announcement === ""
    }

    ReactionMessageState {
        id: messageState
        text: field.text
        sentMessage: section.sentMessage
        messageRemoved: section.messageRemoved
        sendAction: section.sendAction
        onFocusRequested: field.input.forceActiveFocus()
        Component.onCompleted: takeKeysOf(field.input)
    }

    // The owner's text reaches the field, and what is typed reaches the owner.
    Binding {
        target: field
        property: "text"
        value: section.controller ? section.controller.text : ""
    }

    Binding {
        target: field.input
        property: "readOnly"
        value: messageState.showingSent
    }

    Connections {
        target: section.focusNode
        function onFocusRequested() {
            field.input.forceActiveFocus();
        }
        function onUnfocusRequested() {
            if (field.input.activeFocus)
                section.forceActiveFocus();
        }
    }

    Connections {
        target: field.input
        function onActiveFocusChanged() {
            if (section.focusNode)
                section.focusNode.setHasFocus(field.input.activeFocus);
        }
    }

    AppTextField {
        id: field
        objectName: "messageField"
        anchors.left: parent.left
        anchors.leftMargin: 16
        anchors.right: buttons.left
        anchors.rightMargin: 4
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        inlineStyle: true
        textStyle: AppThemeContext.textTheme.bodyMedium
        hintStyle: AppThemeContext.textMuted.bodyMedium
        minimumLines: 1
        maximumLines: 4
        hint: messageState.hintIsRemoval ? ModerationViews.removedNoteText(section, section.messageRemoved, true) : LocaleScope.texts.composerNoteHint
        // Named by its hint; once text is typed the hint is still told.
        Accessible.description: field.text !== "" ? field.hint : ""
        onTextChanged: if (section.controller && section.controller.text !== field.text)
            section.controller.text = field.text
    }

    // Send while editing, Edit while the sent message is shown; they cross-fade.
    Item {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        width: send.implicitWidth
        height: send.implicitHeight

        GlyphButton {
            id: edit
            objectName: "editButton"
            anchors.fill: parent
            icon: "edit"
            tooltip: LocaleScope.texts.commonEdit
            variant: "ghost"
            iconSize: 16
            action: messageState.showingSent ? function () {
                messageState.startEditing();
            } : null
            opacity: messageState.showingSent ? 1 : 0
            visible: opacity > 0
            // The two buttons share a place: the one fading out takes no press.
            enabled: messageState.showingSent
            Behavior on opacity  {
                NumberAnimation {
                    duration: Motion.reduced ? 0 : 150
                    easing.type: messageState.showingSent ? Easing.OutCubic : Easing.InCubic
                }
            }
        }

        GlyphButton {
            id: send
            objectName: "sendButton"
            anchors.fill: parent
            icon: "send"
            tooltip: LocaleScope.texts.navSend
            variant: messageState.hasText ? "primary" : "ghost"
            action: !messageState.showingSent && messageState.canSend ? function () {
                messageState.send();
            } : null
            opacity: messageState.showingSent ? 0 : 1
            visible: opacity > 0
            enabled: !messageState.showingSent
            Behavior on opacity  {
                NumberAnimation {
                    duration: Motion.reduced ? 0 : 150
                    easing.type: messageState.showingSent ? Easing.InCubic : Easing.OutCubic
                }
            }
        }
    }
}
