import QtQuick
import Lyrette.Core

// The full card of one letter: the sender, the time and status words; the track block (cover,
// title, subtitle with the facts, the vibe mark), which opens the item on the user's platform;
// the note, or the notice that moderation removed it; then the caller's footer.
Item {
    id: feedItem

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

    readonly property bool hovered: blockHover.hovered
    readonly property var tones: [AppThemeContext.textTheme, AppThemeContext.textMuted, AppThemeContext.textDestructive]
    readonly property string noteText: view.note
    readonly property bool showsNote: view.note !== ""
    readonly property bool showsRemoval: !feedItem.showsNote && view.removedRule >= 0

    implicitWidth: 360
    implicitHeight: column.height + 32

    MusicCardView {
        id: view
        data: feedItem.card
        texts: LocaleScope.texts
        lensPlatform: TrackLensScope.platform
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

                Row {
                    objectName: "cardStatus"
                    visible: view.notPlayed || view.trending
                    Accessible.role: Accessible.StaticText
                    Accessible.name: notPlayedText.text + dotText.text + trendingText.text

                    Text {
                        id: notPlayedText
                        visible: view.notPlayed
                        text: visible ? LocaleScope.texts.cardStatusNotPlayed : ""
                        textFormat: Text.PlainText
                        font.family: AppThemeContext.textMuted.bodySmall.font.family
                        font.pixelSize: AppThemeContext.textMuted.bodySmall.font.pixelSize
                        font.weight: Font.Medium
                        color: AppThemeContext.colors.primary
                    }
                    Text {
                        id: dotText
                        visible: view.notPlayed && view.trending
                        text: visible ? " · " : ""
                        textFormat: Text.PlainText
                        font: AppThemeContext.textMuted.bodySmall.font
                        color: AppThemeContext.textMuted.bodySmall.color
                    }
                    Text {
                        id: trendingText
                        visible: view.trending
                        text: visible ? LocaleScope.texts.cardStatusTrending : ""
                        textFormat: Text.PlainText
                        font: AppThemeContext.textMuted.bodySmall.font
                        color: AppThemeContext.textMuted.bodySmall.color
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

        Item {
            id: block
            objectName: "cardTrackBlock"
            width: column.width
            height: Math.max(cover.height, info.height)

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
                    Row {
                        objectName: "cardFacts"
                        visible: view.facts !== ""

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

                Item {
                    width: 1
                    height: 6
                    visible: view.vibe >= 0
                }

                VibeMark {
                    objectName: "cardVibe"
                    vibe: view.vibe
                    ground: AppThemeContext.colors.surface
                }
            }

            HoverHandler {
                id: blockHover
                cursorShape: Qt.PointingHandCursor
            }
        }

        Item {
            width: 1
            height: 12
            visible: feedItem.showsNote || feedItem.showsRemoval
        }

        NoteQuote {
            objectName: "cardNote"
            width: column.width
            visible: feedItem.showsNote
            text: feedItem.noteText
        }

        RemovedNote {
            objectName: "cardRemovedNote"
            width: column.width
            visible: feedItem.showsRemoval
            rule: Math.max(0, view.removedRule)
            showRule: view.fromMe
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
}
