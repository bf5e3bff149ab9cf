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

    objectName: "reactionSheet"
    Accessible.role: Accessible.Dialog
    Accessible.name: letter.mediaName

    // A letter that left the thread keeps the look it had.
    ThreadRowView {
        id: letter
        screenState: sheet.screenState
        key: sheet.letterId
    }

    ReactionSheetModel {
        id: model
        screenState: sheet.screenState
        letterId: sheet.letterId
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

    Row {
        objectName: "reactionSheetHeader"
        width: parent.width
        spacing: 12

        MediaOpenGesture {
            id: gesture
            media: letter.media
            label: letter.mediaName
            onOpened: sheet.screenState.markListened(sheet.letterId)

            AlbumArt {
                artworkUrl: letter.artworkUrl
                sleeved: letter.pending
                size: 3
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - gesture.width - 12
            spacing: 2

            VibeMark {
                vibe: letter.vibeIndex
                ground: AppThemeContext.colors.surfaceContainerHigh
            }
            Text {
                width: parent.width
                text: letter.mediaName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppThemeContext.colors.onSurface
                font: AppThemeContext.textTheme.titleMedium.font
            }
            Text {
                width: parent.width
                text: letter.artistName
                textFormat: Text.PlainText
                Accessible.role: Accessible.StaticText
                Accessible.name: letter.artistName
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
        reaction: letter.reaction
        reactionAction: reaction => model.pick(reaction)
        messageController: messageText
        messageFocus: messageFocus
        sentMessage: letter.savedMessage
        messageRemoved: letter.savedMessageRemoved
        sendAction: () => model.send()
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
