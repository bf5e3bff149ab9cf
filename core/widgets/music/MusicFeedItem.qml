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
    // The card's own control: its track block, which opens the letter's item.
    readonly property Item mainControl: block
    // The signed-in user as they are now, for the user's own letters: a letter keeps the name
    // and picture it was sent with. Empty: the letter's own.
    property string ownName: ""
    property string ownAvatarUrl: ""
    readonly property bool _showsOwn: view.fromMe && feedItem.ownName !== ""

    // The item was opened on a platform.
    signal opened

    // The pointer is over the track block.
    property bool hovered: false
    readonly property MusicCardView _view: view
    // The open shade is fading out after the pointer left.
    property bool _shadeFading: false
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

    // Under everything else, so that the renderer meets the card's box before its parts.
    MusicCardBox {
        anchors.fill: parent
    }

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
                name: feedItem._showsOwn ? feedItem.ownName : view.avatarName
                image: view.senderDeleted ? "" : feedItem._showsOwn ? feedItem.ownAvatarUrl : view.avatarUrl
                glyph: view.senderDeleted ? "person_off" : ""
                Accessible.ignored: true
            }

            // The name, the time and the status words, painted as one item.
            MusicCardHeaderLines {
                id: headerTexts
                x: avatar.width + 8
                width: Math.max(0, header.width - x - (trailingRow.width > 0 ? trailingRow.width + 8 : 0))
                view: view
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
                        duration: Motion.reduced ? 0 : 150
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

            // Built while the pointer is over the block and until the shade has faded out.
            Loader {
                id: hoverShade
                active: feedItem.hovered || feedItem._shadeFading
                sourceComponent: Component {
                    Rectangle {
                        objectName: "cardOpenOverlay"
                        radius: cover.radius
                        color: Qt.rgba(0, 0, 0, 179 / 255)
                        // Built clear, then fades in.
                        opacity: 0
                        Component.onCompleted: opacity = Qt.binding(() => feedItem.hovered ? 1 : 0)
                        onOpacityChanged: feedItem._shadeFading = opacity > 0 && !feedItem.hovered

                        Behavior on opacity  {
                            NumberAnimation {
                                duration: Motion.reduced ? 0 : 150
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
                }
            }

            Column {
                id: info
                x: cover.width + 16
                width: Math.max(0, block.width - x)

                // The title, the subtitle and the facts, painted as one item.
                MusicCardTrackLines {
                    width: parent.width
                    view: view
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

            // The note quote, painted as one item.
            MusicCardNoteLines {
                id: quote
                objectName: "cardNote"
                y: 12
                width: parent.width
                // Inside a component the name would be the item's own property.
                view: feedItem._view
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
