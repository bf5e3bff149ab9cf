import QtQuick
import Lyrette.Core
import Lyrette.Library

// An archive letter's card: the reaction the user gave, read-only, under the music card.
Column {
    id: card

    required property LibraryScreenState screenState
    required property string letterId
    required property LibraryRowView row
    // The card's own control, where the keyboard goes when the row is the one to reach.
    readonly property Item mainControl: item.mainControl

    spacing: 8

    MusicFeedItem {
        id: item
        width: parent.width
        card: card.row.card
        onOpened: card.screenState.markListened(card.letterId)
        trailing: [
            TrackMenuButton {
                screenState: card.screenState
                letterId: card.letterId
                description: item.title
            }
        ]
        footer: Component {
            Column {
                Row {
                    visible: !!card.row.reaction
                    spacing: 8
                    ReactionIcon {
                        reaction: card.row.reaction || "good"
                        size: 16
                        width: 16
                        height: 16
                        color: AppThemeContext.colors.onSurfaceVariant
                    }
                    Text {
                        text: card.row.reaction ? ReactionViews.label(card, card.row.reaction) : ""
                        textFormat: Text.PlainText
                        color: AppThemeContext.colors.onSurfaceVariant
                        font: AppThemeContext.textTheme.bodySmall.font
                    }
                }
                Item {
                    visible: !!card.row.message
                    width: 1
                    height: 4
                }
                Text {
                    visible: !!card.row.message
                    width: parent ? parent.width : 0
                    text: card.row.message || ""
                    textFormat: Text.PlainText
                    color: AppThemeContext.colors.onSurfaceVariant
                    font: AppThemeContext.textTheme.bodySmall.font
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                }
            }
        }
    }
}
