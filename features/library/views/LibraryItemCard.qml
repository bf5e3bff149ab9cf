import QtQuick
import Halcy.Liquid
import Lyrette.Core
import Lyrette.Library
import Lyrette.Profile

// A library letter's card: the music card with the reaction panel as its footer and the
// "More" button. The message's text outlives the card: an unsent note is held by the screen.
Column {
    id: card

    required property LibraryScreenState screenState
    required property string letterId
    required property LibraryRowView row
    // Set while the card is handed another letter.
    property bool recycling: false

    // What the card's buttons are for, for screen readers.
    readonly property string shownTitle: item.title
    readonly property Item mainControl: item.mainControl

    spacing: 8

    ReactionMessageController {
        id: messageText
    }

    ReactionMessageFocus {
        id: cardFocus
    }

    // The field starts from the held note, else the sent message; again for another letter.
    function restoreMessage() {
        const held = card.screenState.heldNote(card.letterId);
        messageText.text = held !== undefined && held !== null ? held : (card.row.message || "");
    }
    Component.onCompleted: card.restoreMessage()
    onLetterIdChanged: card.restoreMessage()

    Connections {
        target: card.screenState
        function onNoteRestored(id, text) {
            if (id === card.letterId)
                messageText.text = text;
        }
    }

    // A changed message shows unless a note is held or the field is being edited.
    readonly property var shownMessage: card.row.message
    onShownMessageChanged: {
        const held = card.screenState.heldNote(card.letterId);
        if ((held === undefined || held === null) && !cardFocus.hasFocus)
            messageText.text = card.shownMessage || "";
    }

    MusicFeedItem {
        id: item
        width: parent.width
        card: card.row.card
        showLight: true
        ownName: ProfileScope.state.signedIn ? ProfileScope.state.name : ""
        ownAvatarUrl: ProfileScope.state.avatarUrl
        onOpened: card.screenState.markListened(card.letterId)
        trailing: [
            TrackMenuButton {
                screenState: card.screenState
                letterId: card.letterId
                description: card.shownTitle
            }
        ]
        footer: Component {
            // The panel's liquid glass refracts the page's ground it stands on, which the card
            // itself does not paint.
            GlassPlane {
                implicitHeight: reactions.implicitHeight
                backdrop: panelGround

                Rectangle {
                    id: panelGround
                    anchors.fill: parent
                    color: AppThemeContext.colors.surface
                }

                ReactionPanel {
                    id: reactions
                    objectName: "cardReactions"
                    width: parent.width
                    recycling: card.recycling
                    subject: card.shownTitle
                    reaction: card.row.reaction
                    reactionAction: reaction => card.screenState.react(card.letterId, reaction)
                    messageController: messageText
                    messageFocus: cardFocus
                    sentMessage: card.row.message
                    messageRemoved: card.row.messageRemoved
                    sendAction: () => new Promise(resolve => card.screenState.sendMessage(card.letterId, messageText.text, resolve))
                }
            }
        }
    }
}
