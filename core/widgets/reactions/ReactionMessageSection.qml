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

    // Once sent, the field turns read-only: the keyboard in the section moves on to Edit, and
    // the sent state is read out.
    readonly property bool showingSent: messageState.showingSent
    onShowingSentChanged: {
        if (section.showingSent && (field.input.activeFocus || send.activeFocus))
            Qt.callLater(() => {
                    if (messageState.showingSent)
                        edit.forceActiveFocus(Qt.OtherFocusReason);
                });
    }

    Announcement {
        objectName: "sentAnnouncement"
        message: messageState.announcement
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
        // Off the field, onto the button beside it: Edit once the message shows, else Send.
        function onUnfocusRequested() {
            if (field.input.activeFocus)
                (messageState.showingSent ? edit : send).forceActiveFocus(Qt.OtherFocusReason);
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
            // Shown as soon as it fades in, so that it can take the keyboard at once.
            visible: messageState.showingSent || opacity > 0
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
            // Without an action while it fades out, it takes no press; it keeps the keyboard
            // until Edit takes it.
            visible: !messageState.showingSent || opacity > 0
            Behavior on opacity  {
                NumberAnimation {
                    duration: Motion.reduced ? 0 : 150
                    easing.type: messageState.showingSent ? Easing.InCubic : Easing.OutCubic
                }
            }
        }
    }
}
