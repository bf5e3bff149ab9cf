import QtQuick
import Lyrette.Core

// The full card of one letter: the sender, the time and status words; the track block (cover,
// title, subtitle with the facts, the vibe mark), which opens the item on the user's platform;
// the note, or the notice that moderation removed it; then the caller's footer.
Item {
    id: feedItem

    // Attached lookups walk up from an item, so the root reads them for the view object.
    readonly property var texts: LocaleScope.texts
    readonly property string lensPlatform: TrackLensScope.platform

    // The letter (`data`: Item already owns that name).
    property musicCardData card
    // Builds the footer under the card; required.
    property Component footer
    // Views at the end of the header, usually the card's action buttons.
    property alias trailing: trailingRow.data
    // The cover's coloured glow under it.
    property bool showLight: false

    // The item was opened on a platform.
    signal opened

    // The pointer is over the track block.
    property bool hovered: false
    readonly property var tones: [AppThemeContext.textTheme, AppThemeContext.textMuted, AppThemeContext.textDestructive]
    readonly property string noteText: view.note
    // The item's name as shown on the lens platform.
    readonly property string title: view.title
    readonly property bool showsNote: view.note !== ""
    readonly property bool showsRemoval: !feedItem.showsNote && view.removedRule >= 0
    property bool _noteKept: false
    property bool _removalKept: false
    onShowsNoteChanged: {
        if (feedItem.showsNote)
            feedItem._noteKept = true;
    }
    onShowsRemovalChanged: {
        if (feedItem.showsRemoval)
            feedItem._removalKept = true;
    }
    Component.onCompleted: {
        feedItem._noteKept = feedItem.showsNote;
        feedItem._removalKept = feedItem.showsRemoval;
    }

    implicitWidth: 360
    implicitHeight: column.height + 32

    MusicCardView {
        id: view
        data: feedItem.card
        texts: feedItem.texts
        lensPlatform: feedItem.lensPlatform
    }

    Column {
        id: column
        y: 16
        width: feedItem.width

        Item {
            id: header
            objectName: "cardHeader"
            width: column.width
            height: Math.max(avatar.height, headerTexts.height)

            UserAvatar {
                id: avatar
                objectName: "cardAvatar"
                size: UserAvatarSize.Inline
                // The initial is the sender's own, also on the user's letters to themself.
                name: view.avatarName
                image: view.senderDeleted ? "" : view.avatarUrl
                glyph: view.senderDeleted ? "person_off" : ""
                Accessible.ignored: true
            }

            Column {
                id: headerTexts
                x: avatar.width + 8
                width: Math.max(0, header.width - x - (trailingRow.width > 0 ? trailingRow.width + 8 : 0))
                spacing: 2

                Row {
                    width: parent.width
                    Accessible.role: Accessible.StaticText
                    Accessible.name: senderText.text + sentText.text

                    Text {
                        id: senderText
                        objectName: "cardSender"
                        width: Math.min(implicitWidth, Math.max(0, parent.width - sentText.implicitWidth))
                        text: view.senderName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: AppThemeContext.textMuted.bodySmall.font.family
                        font.pixelSize: AppThemeContext.textMuted.bodySmall.font.pixelSize
                        font.weight: Font.Medium
                        color: AppThemeContext.textMuted.bodySmall.color
                    }
                    Text {
                        id: sentText
                        objectName: "cardSent"
                        text: view.sentText === "" ? "" : ", " + view.sentText
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        font: AppThemeContext.textMuted.bodySmall.font
                        color: AppThemeContext.textMuted.bodySmall.color
                    }
                }

                // Built only for a card that shows the status words.
                Loader {
                    active: view.notPlayed || view.trending
                    visible: active
                    // The words follow the card's state, not the page's visibility: a card on a
                    // hidden page still reads them.
                    sourceComponent: Component {
                        Row {
                            objectName: "cardStatus"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: notPlayedText.text + dotText.text + trendingText.text

                            Text {
                                id: notPlayedText
                                visible: view.notPlayed
                                text: view.notPlayed ? LocaleScope.texts.cardStatusNotPlayed : ""
                                textFormat: Text.PlainText
                                font.family: AppThemeContext.textMuted.bodySmall.font.family
                                font.pixelSize: AppThemeContext.textMuted.bodySmall.font.pixelSize
                                font.weight: Font.Medium
                                color: AppThemeContext.colors.primary
                            }
                            Text {
                                id: dotText
                                visible: view.notPlayed && view.trending
                                text: view.notPlayed && view.trending ? " · " : ""
                                textFormat: Text.PlainText
                                font: AppThemeContext.textMuted.bodySmall.font
                                color: AppThemeContext.textMuted.bodySmall.color
                            }
                            Text {
                                id: trendingText
                                visible: view.trending
                                text: view.trending ? LocaleScope.texts.cardStatusTrending : ""
                                textFormat: Text.PlainText
                                font: AppThemeContext.textMuted.bodySmall.font
                                color: AppThemeContext.textMuted.bodySmall.color
                            }
                        }
                    }
                }
            }

            Row {
                id: trailingRow
                objectName: "cardTrailing"
                x: header.width - width
                spacing: 8
            }
        }

        Item {
            width: 1
            height: 16
        }

        // Opens the letter's own item (not the shown copy) on the user's platform.
        MediaOpenGesture {
            id: block
            objectName: "cardTrackBlock"
            width: column.width
            height: Math.max(cover.height, info.height)
            media: feedItem.card.media
            label: view.title
            onOpened: feedItem.opened()
            onHover: inside => feedItem.hovered = inside

            ArtLight {
                id: light
                objectName: "cardLight"
                x: 8
                y: 8
                width: cover.width
                height: cover.height
                visible: feedItem.showLight && view.artworkUrl !== ""
                url: visible ? view.artworkUrl : ""
                slot: 80
                opacity: feedItem.hovered ? 76 / 255 : 1

                Behavior on opacity  {
                    NumberAnimation {
                        duration: 150
                        easing.type: Easing.OutCubic
                    }
                }
            }

            AlbumArt {
                id: cover
                objectName: "cardCover"
                size: 3
                artworkUrl: view.artworkUrl
                sleeved: view.sleeved
                overlay: hoverShade
            }

            Rectangle {
                id: hoverShade
                objectName: "cardOpenOverlay"
                radius: cover.radius
                color: Qt.rgba(0, 0, 0, 179 / 255)
                opacity: feedItem.hovered ? 1 : 0
                visible: opacity > 0

                Behavior on opacity  {
                    NumberAnimation {
                        duration: 150
                        easing.type: Easing.OutCubic
                    }
                }

                IconGlyph {
                    anchors.centerIn: parent
                    name: "open_in_new"
                    size: 24
                    color: "white"
                }
            }

            Column {
                id: info
                x: cover.width + 16
                width: Math.max(0, block.width - x)

                Text {
                    objectName: "cardTitle"
                    width: parent.width
                    text: view.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    font: feedItem.tones[view.titleTone].headlineSmall.font
                    color: feedItem.tones[view.titleTone].headlineSmall.color
                }

                Item {
                    width: 1
                    height: 4
                }

                Flow {
                    objectName: "cardSubtitleLine"
                    width: parent.width

                    Text {
                        objectName: "cardSubtitle"
                        width: Math.min(implicitWidth, parent.width)
                        text: view.subtitle
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font: feedItem.tones[view.subtitleTone].bodyMedium.font
                        color: feedItem.tones[view.subtitleTone].bodyMedium.color
                    }
                    Loader {
                        active: view.facts !== ""
                        visible: active
                        sourceComponent: Component {
                            Row {
                                objectName: "cardFacts"

                                Text {
                                    id: factsDot
                                    text: " · "
                                    textFormat: Text.PlainText
                                    font: AppThemeContext.textMuted.bodyMedium.font
                                    color: AppThemeContext.textMuted.bodyMedium.color
                                }
                                IconGlyph {
                                    objectName: "cardFactsGlyph"
                                    anchors.verticalCenter: factsDot.verticalCenter
                                    name: view.factsGlyph
                                    size: 12
                                    color: AppThemeContext.colors.onSurfaceVariant
                                }
                                Text {
                                    objectName: "cardFactsText"
                                    text: " " + view.facts
                                    textFormat: Text.PlainText
                                    font: AppThemeContext.textMuted.bodyMedium.font
                                    color: AppThemeContext.textMuted.bodyMedium.color
                                }
                            }
                        }
                    }
                }

                Loader {
                    active: view.vibe >= 0
                    visible: active
                    sourceComponent: Component {
                        Item {
                            implicitWidth: mark.implicitWidth
                            implicitHeight: mark.implicitHeight + 6

                            VibeMark {
                                id: mark
                                objectName: "cardVibe"
                                y: 6
                                vibe: view.vibe
                                ground: AppThemeContext.colors.surface
                            }
                        }
                    }
                }
            }
        }

        // The note, or the notice that moderation removed it; each built once it shows, then
        // kept, hidden, while a card handed another letter does not show it.
        Loader {
            width: column.width
            active: feedItem.showsNote || feedItem._noteKept
            visible: feedItem.showsNote
            sourceComponent: noteQuote
        }
        Loader {
            width: column.width
            active: feedItem.showsRemoval || feedItem._removalKept
            visible: feedItem.showsRemoval
            sourceComponent: removedNote
        }

        Item {
            width: 1
            height: 16
        }

        Loader {
            objectName: "cardFooter"
            width: column.width
            sourceComponent: feedItem.footer
        }
    }

    Component {
        id: noteQuote

        Item {
            implicitHeight: quote.height + 12

            NoteQuote {
                id: quote
                objectName: "cardNote"
                y: 12
                width: parent.width
                text: feedItem.noteText
            }
        }
    }

    Component {
        id: removedNote

        Item {
            implicitHeight: notice.height + 12

            RemovedNote {
                id: notice
                objectName: "cardRemovedNote"
                y: 12
                width: parent.width
                rule: Math.max(0, view.removedRule)
                showRule: view.fromMe
            }
        }
    }
}
