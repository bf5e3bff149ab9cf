import QtQuick
import Lyrette.Core
import Lyrette.Mail

// The sheet over the conversation for reacting to a letter: its music item, the reaction panel
// with the reaction message, and a reply with a track. It is shown outside the screen's tree
// and reaches the thread through the screen's state, so the letter behind it changes with it.
AppSheetBody {
    id: sheet

    property ConversationScreenState screenState: null
    property string letterId

    readonly property var liveRow: {
        if (!sheet.screenState)
            return {};
        sheet.screenState.revision;
        return sheet.screenState.rowOf(sheet.letterId);
    }
    // A letter that left the thread keeps the look it had.
    property var row: sheet.liveRow
    onLiveRowChanged: {
        if (sheet.liveRow.id !== undefined)
            sheet.row = sheet.liveRow;
    }

    objectName: "reactionSheet"
    Accessible.role: Accessible.Dialog
    Accessible.name: sheet.row.mediaName || ""

    ReactionSheetModel {
        id: model
    }

    ReactionMessageController {
        id: messageText
        text: model.messageText
        onTextChanged: model.messageText = messageText.text
    }

    ReactionMessageFocus {
        id: messageFocus
        onHasFocusChanged: model.fieldFocused = messageFocus.hasFocus
    }

    Connections {
        target: model
        function onFieldFocusedChanged() {
            if (!model.fieldFocused && messageFocus.hasFocus)
                messageFocus.unfocus();
        }
    }

    // The sheet's values may arrive after it is made.
    function attach() {
        if (sheet.screenState && sheet.letterId !== "")
            sheet.screenState.attachSheet(model, sheet.letterId);
    }
    onScreenStateChanged: sheet.attach()
    onLetterIdChanged: sheet.attach()
    Component.onCompleted: sheet.attach()

    Row {
        objectName: "reactionSheetHeader"
        width: parent.width
        spacing: 12

        MediaOpenGesture {
            id: gesture
            media: sheet.row.media
            label: sheet.row.mediaName || ""
            onOpened: sheet.screenState.markListened(sheet.letterId)

            AlbumArt {
                artworkUrl: sheet.row.artworkUrl || ""
                sleeved: !!sheet.row.pending
                size: 3
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - gesture.width - 12
            spacing: 2

            VibeMark {
                vibe: sheet.row.vibeIndex === undefined ? -1 : sheet.row.vibeIndex
                ground: AppThemeContext.colors.surfaceContainerHigh
            }
            Text {
                width: parent.width
                text: sheet.row.mediaName || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppThemeContext.colors.onSurface
                font: AppThemeContext.textTheme.titleMedium.font
            }
            Text {
                width: parent.width
                text: sheet.row.artistName || ""
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: sheet.row.artistName || ""
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppThemeContext.textMuted.bodyMedium.color
                font: AppThemeContext.textMuted.bodyMedium.font
            }
        }
    }

    Item {
        width: parent.width
        height: 16
    }

    ReactionPanel {
        id: panel
        objectName: "reactionSheetPanel"
        width: parent.width
        reaction: sheet.row.reaction || ""
        reactionAction: reaction => sheet.screenState.sheetReact(model, reaction)
        messageController: messageText
        messageFocus: messageFocus
        sentMessage: sheet.row.savedMessage === undefined ? null : sheet.row.savedMessage
        messageRemoved: sheet.row.savedMessageRemoved === undefined ? null : sheet.row.savedMessageRemoved
        sendAction: () => new Promise(resolve => sheet.screenState.sheetSend(model, resolve))
    }

    Item {
        width: parent.width
        height: 12
    }

    TappableArea {
        objectName: "reactionSheetReply"
        width: parent.width
        height: replyRow.implicitHeight + 24
        radius: 12
        accessibleName: LocaleScope.texts.cardActionReplyWithTrack
        action: () => {
            const state = sheet.screenState;
            const id = sheet.letterId;
            sheet.SheetStack.pop();
            state.replyTo(id);
        }

        Row {
            id: replyRow
            anchors.centerIn: parent
            spacing: 8
            IconGlyph {
                anchors.verticalCenter: parent.verticalCenter
                name: "reply"
                size: 20
                color: AppThemeContext.colors.primary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: LocaleScope.texts.cardActionReplyWithTrack
                textFormat: Text.PlainText
                color: AppThemeContext.colors.primary
                font: AppThemeContext.textTheme.labelLarge.font
            }
        }
    }
}
