import QtQuick
import Halcy
import Halcy.Liquid
import Lyrette.Core
import Lyrette.ShareTarget
import Lyrette.Auth
import Lyrette.Gallery
import Lyrette.Shell
import Lyrette.Invites
import Lyrette.Profile

// Every view of the gallery, one entry each: the entry's root item names the view (its
// objectName becomes the file name) and holds the view with sample content.
QtObject {
    property list<Component> views: [
        // The letter feed, its section header and slot line
        Component {
            Item {
                objectName: "LetterFeed"
                Row {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 12
                    Repeater {
                        model: [false, true]
                        LetterFeed {
                            required property bool modelData
                            reverse: modelData
                            title: modelData ? "Letters with Ana" : "Library"
                            width: (parent.width - 12) / 2
                            height: parent.height
                            keyRole: "key"
                            controller: LetterFeedController {
                            }
                            model: ListModel {
                                Component.onCompleted: {
                                    const notes = ["A new record for the drive home", "Listen to the bridge at 2:10", "For slow mornings, play it loud and let the strings carry you", "Found it in a café in Lisbon"];
                                    for (let i = 0; i < 24; ++i)
                                        append({
                                                "key": "letter-" + i,
                                                "seq": 24 - i,
                                                "note": notes[i % 4],
                                                "from": i % 3 === 0 ? "You" : "Ana"
                                            });
                                }
                            }
                            delegate: Item {
                                id: letter
                                required property string note
                                required property string from
                                required property int seq
                                height: card.height + 8
                                Rectangle {
                                    id: card
                                    x: 4
                                    y: 4
                                    width: parent.width - 8
                                    height: body.implicitHeight + 20
                                    radius: 12
                                    color: AppThemeContext.colors.surfaceContainer
                                    Column {
                                        id: body
                                        x: 12
                                        y: 10
                                        width: parent.width - 24
                                        spacing: 4
                                        Text {
                                            width: parent.width
                                            text: letter.from + " · #" + letter.seq
                                            textFormat: Text.PlainText
                                            color: AppThemeContext.colors.onSurfaceVariant
                                            font: AppThemeContext.textTheme.labelMedium.font
                                        }
                                        Text {
                                            width: parent.width
                                            text: letter.note
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            color: AppThemeContext.colors.onSurface
                                            font: AppThemeContext.textTheme.bodyMedium.font
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        },

        // Music cards
        Component {
            Item {
                objectName: "MusicFeedItem"
                GalleryPictures {
                    id: cardPictures
                }
                Flickable {
                    anchors.fill: parent
                    contentHeight: height
                    MusicFeedItem {
                        x: 24
                        width: parent.width - 48
                        showLight: true
                        card: MusicCards.cardOfEntry(JSON.stringify({
                                    "id": "g1",
                                    "receivedAt": new Date(Date.now() - 7 * 60000).toISOString(),
                                    "from": {
                                        "id": "u1",
                                        "name": "Maya Lindqvist"
                                    },
                                    "note": "This one is for the long drive home. Turn it up when the bridge comes.",
                                    "vibe": "tenderness",
                                    "kind": "track",
                                    "track": {
                                        "id": "t1",
                                        "status": "ready",
                                        "trending": true,
                                        "name": "Night Drive",
                                        "artistName": "Chromatics",
                                        "durationSeconds": 362,
                                        "artworkUrl": cardPictures.url("cover.png")
                                    }
                                }), false)
                        trailing: [
                            GlyphButton {
                                icon: "more_horiz"
                                tooltip: "Track menu"
                                variant: "ghost"
                                action: function () {}
                            }
                        ]
                        footer: Component {
                            Text {
                                textFormat: Text.PlainText
                                text: "Footer: the reaction panel"
                                color: AppThemeContext.colors.onSurfaceVariant
                                font: AppThemeContext.textTheme.bodySmall.font
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "MusicFeedItemAlbum"
                MusicFeedItem {
                    x: 24
                    width: parent.width - 48
                    card: MusicCards.cardOfEntry(JSON.stringify({
                                "id": "g2",
                                "receivedAt": "2026-03-14T18:20:00Z",
                                "from": {
                                    "id": "me",
                                    "name": "Ana"
                                },
                                "note": "",
                                "noteRemoved": "spam",
                                "vibe": "power",
                                "kind": "album",
                                "album": {
                                    "id": "a1",
                                    "status": "ready",
                                    "name": "Kill for Love",
                                    "artistName": "Chromatics",
                                    "trackCount": 16,
                                    "releaseDate": "2012-03-26"
                                }
                            }), true)
                    footer: Component {
                        Text {
                            textFormat: Text.PlainText
                            text: "Liked it · \"So good\""
                            color: AppThemeContext.colors.onSurfaceVariant
                            font: AppThemeContext.textTheme.bodySmall.font
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "MusicFeedItemPending"
                Column {
                    x: 24
                    width: parent.width - 48
                    MusicFeedItem {
                        width: parent.width
                        card: MusicCards.cardOfEntry(JSON.stringify({
                                    "id": "g3",
                                    "receivedAt": new Date().toISOString(),
                                    "from": {
                                        "id": "u2",
                                        "name": "Sam"
                                    },
                                    "kind": "track",
                                    "track": {
                                        "id": "t2",
                                        "status": "pending"
                                    }
                                }), false)
                    }
                    MusicFeedItem {
                        width: parent.width
                        card: MusicCards.cardOfEntry(JSON.stringify({
                                    "id": "g4",
                                    "receivedAt": new Date(Date.now() - 3 * 3600000).toISOString(),
                                    "from": {
                                        "id": "u3",
                                        "deleted": true
                                    },
                                    "kind": "album",
                                    "album": {
                                        "id": "a2",
                                        "status": "pending"
                                    }
                                }), false)
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "MusicFeedItemFailed"
                Column {
                    x: 24
                    width: parent.width - 48
                    MusicFeedItem {
                        width: parent.width
                        card: MusicCards.cardOfEntry(JSON.stringify({
                                    "id": "g5",
                                    "receivedAt": new Date().toISOString(),
                                    "from": {
                                        "id": "u2",
                                        "name": "Sam"
                                    },
                                    "kind": "track",
                                    "track": {
                                        "id": "t3",
                                        "status": "failed"
                                    }
                                }), true)
                    }
                    MusicFeedItem {
                        width: parent.width
                        card: MusicCards.cardOfEntry(JSON.stringify({
                                    "id": "g6",
                                    "receivedAt": new Date().toISOString(),
                                    "from": {
                                        "id": "u4",
                                        "name": "Jonas"
                                    },
                                    "kind": "album",
                                    "album": {
                                        "id": "a3",
                                        "status": "failed"
                                    }
                                }), true)
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "AlbumArt"
                Column {
                    anchors.centerIn: parent
                    spacing: 16
                    Row {
                        spacing: 16
                        AlbumArt {
                            size: 0
                        }
                        AlbumArt {
                            size: 1
                        }
                        AlbumArt {
                            size: 2
                        }
                        AlbumArt {
                            size: 3
                        }
                    }
                    Row {
                        spacing: 16
                        AlbumArt {
                            size: 0
                            sleeved: true
                        }
                        AlbumArt {
                            size: 1
                            sleeved: true
                        }
                        AlbumArt {
                            size: 2
                            sleeved: true
                        }
                        AlbumArt {
                            size: 3
                            sleeved: true
                            overlay: Rectangle {
                                radius: 16
                                color: Qt.rgba(0, 0, 0, 179 / 255)
                                IconGlyph {
                                    anchors.centerIn: parent
                                    name: "open_in_new"
                                    size: 24
                                    color: "white"
                                }
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "TrackRow"
                Column {
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 4
                    TrackRow {
                        width: parent.width
                        lit: true
                        action: function () {}
                        media: MusicCards.mediaOf(JSON.stringify({
                                    "kind": "track",
                                    "track": {
                                        "id": "t1",
                                        "status": "ready",
                                        "name": "Night Drive",
                                        "artistName": "Chromatics"
                                    }
                                }))
                    }
                    TrackRow {
                        width: parent.width
                        action: function () {}
                        media: MusicCards.mediaOf(JSON.stringify({
                                    "kind": "album",
                                    "album": {
                                        "id": "a1",
                                        "status": "pending"
                                    }
                                }))
                    }
                    TrackRow {
                        width: parent.width
                        action: function () {}
                        media: MusicCards.mediaOf(JSON.stringify({
                                    "kind": "track",
                                    "track": {
                                        "id": "t2",
                                        "status": "failed"
                                    }
                                }))
                    }
                    TrackRow {
                        width: parent.width
                        resolving: true
                        title: "open.spotify.com/track/4uLU6hMC"
                        subtitle: "Finding the track..."
                    }
                    TrackRow {
                        width: parent.width
                        action: function () {}
                        title: "A song with a very long name that does not fit on one line at all"
                        subtitle: "Someone with an equally long artist name, featuring friends"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "PickRow"
                Column {
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 4
                    PickRow {
                        width: parent.width
                        title: "Maya Lindqvist"
                        subtitle: "@maya"
                        stacked: true
                        lit: true
                        action: function () {}
                        leading: Rectangle {
                            width: 32
                            height: 32
                            radius: 16
                            color: AppThemeContext.colors.secondaryContainer
                        }
                    }
                    PickRow {
                        width: parent.width
                        title: "Sam"
                        subtitle: "friend since May"
                        action: function () {}
                        leading: Rectangle {
                            width: 32
                            height: 32
                            radius: 16
                            color: AppThemeContext.colors.secondaryContainer
                        }
                    }
                    PickRow {
                        width: parent.width
                        title: "Send to a new person"
                        muted: true
                        leadingSide: 40
                        action: function () {}
                        leading: IconGlyph {
                            name: "person_add"
                            size: 20
                            color: AppThemeContext.colors.onSurfaceVariant
                        }
                        trailing: IconGlyph {
                            name: "chevron_right"
                            size: 20
                            color: AppThemeContext.colors.onSurfaceVariant
                        }
                    }
                    PickRow {
                        width: parent.width
                        title: "happy"
                        subtitle: "vibe"
                        action: function () {}
                        leading: IconGlyph {
                            name: "wb_sunny"
                            size: 20
                            color: AppThemeContext.colors.onSurfaceVariant
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "FeedSectionHeader"
                Column {
                    x: 24
                    width: parent.width - 48
                    FeedSectionHeader {
                        width: parent.width
                        label: "Today"
                    }
                    FeedSectionHeader {
                        width: parent.width
                        label: "This week"
                    }
                    FeedSectionHeader {
                        width: parent.width
                        label: "A very long section label that takes almost all of the width there is"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "SlotLine"
                Column {
                    x: 24
                    y: 40
                    width: parent.width - 48
                    spacing: 16
                    SlotLine {
                        width: parent.width
                        label: "To"
                        text: Text {
                            text: "Maya, Sam and Jonas"
                            elide: Text.ElideRight
                            color: AppThemeContext.colors.onSurface
                            font: AppThemeContext.textTheme.bodyMedium.font
                        }
                        icon: IconGlyph {
                            name: "lock"
                            size: 16
                            color: AppThemeContext.colors.onSurfaceVariant
                        }
                    }
                    SlotLine {
                        width: parent.width
                        label: "Track"
                        text: Text {
                            text: "Night Drive · Chromatics · a long value cut by its own text view at the end"
                            elide: Text.ElideRight
                            color: AppThemeContext.colors.onSurface
                            font: AppThemeContext.textTheme.bodyMedium.font
                        }
                        icon: IconGlyph {
                            name: "lock"
                            size: 16
                            color: AppThemeContext.colors.onSurfaceVariant
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "NoteQuote"
                Column {
                    x: 24
                    y: 40
                    width: parent.width - 48
                    spacing: 24
                    NoteQuote {
                        width: parent.width
                        text: "This one is for the long drive home. Turn it up when the bridge comes, you'll know."
                    }
                    NoteQuote {
                        width: parent.width
                        faint: true
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            text: "A quoted reply, faint rule"
                            color: AppThemeContext.colors.onSurfaceVariant
                            font: AppThemeContext.textTheme.bodyMedium.font
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "VibeMark"
                Grid {
                    anchors.centerIn: parent
                    columns: 2
                    columnSpacing: 48
                    rowSpacing: 16
                    Repeater {
                        model: 6
                        VibeMark {
                            required property int index
                            vibe: index
                        }
                    }
                }
            }
        },

        // Opening media, platform tiles and logos
        Component {
            Item {
                objectName: "PlatformLogo"
                GalleryPictures {
                    id: logoPictures
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 16
                    PlatformLogo {
                        platform: ({
                                "id": "SPOTIFY",
                                "logoUrl": logoPictures.url("cover.png")
                            })
                    }
                    PlatformLogo {
                        platform: ({
                                "id": "APPLE_MUSIC",
                                "logoUrl": logoPictures.url("pending.png")
                            })
                    }
                    PlatformLogo {
                        platform: ({
                                "id": "DEEZER",
                                "logoUrl": logoPictures.url("missing.png")
                            })
                    }
                    PlatformLogo {
                        platform: ({
                                "id": "TIDAL",
                                "logoUrl": ""
                            })
                    }
                    PlatformLogo {
                        platform: ({
                                "id": "YANDEX",
                                "logoUrl": ""
                            })
                    }
                    PlatformLogo {
                        platform: ({
                                "id": "OTHER",
                                "logoUrl": ""
                            })
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "PlatformTiles"
                GalleryPictures {
                    id: tilePictures
                }
                PlatformTiles {
                    anchors.centerIn: parent
                    width: 360
                    platforms: [{
                            "id": "DEEZER",
                            "name": "Deezer",
                            "logoUrl": tilePictures.url("cover.png"),
                            "subtitle": "Blue Hour (Live) · 4:05",
                            "details": "Default service"
                        }, {
                            "id": "SPOTIFY",
                            "name": "Spotify",
                            "logoUrl": tilePictures.url("missing.png"),
                            "subtitle": "",
                            "details": ""
                        }, {
                            "id": "YOUTUBE_MUSIC",
                            "name": "YouTube Music",
                            "logoUrl": "",
                            "subtitle": "3:58",
                            "details": ""
                        }]
                    subtitleOf: function (platform) {
                        return platform.subtitle;
                    }
                    detailsOf: function (platform) {
                        return platform.details;
                    }
                    suffix: Component {
                        IconGlyph {
                            name: "open_in_new"
                            size: 18
                            color: AppThemeContext.colors.onSurfaceVariant
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "MediaPlatformsCard"
                GalleryPictures {
                    id: chooserPictures
                }
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: chooser.implicitHeight
                    AppSheetBody {
                        id: chooser
                        SheetCardHeader {
                            title: LocaleScope.texts.cardOpenInSection
                            back: true
                        }
                        Item {
                            width: 1
                            height: 16
                        }
                        Text {
                            width: parent.width
                            bottomPadding: 12
                            text: LocaleScope.texts.cardOpenInMissing("track", "Tidal")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: AppThemeContext.textMuted.bodySmall.color
                            font: AppThemeContext.textMuted.bodySmall.font
                        }
                        PlatformTiles {
                            platforms: [{
                                    "id": "SPOTIFY",
                                    "name": "Spotify",
                                    "logoUrl": chooserPictures.url("cover.png"),
                                    "subtitle": "Blue Hour (Remastered) · 4:05",
                                    "details": LocaleScope.texts.cardOpenInPrimary
                                }, {
                                    "id": "DEEZER",
                                    "name": "Deezer",
                                    "logoUrl": "",
                                    "subtitle": "",
                                    "details": ""
                                }, {
                                    "id": "APPLE_MUSIC",
                                    "name": "Apple Music",
                                    "logoUrl": chooserPictures.url("pending.png"),
                                    "subtitle": "4:06",
                                    "details": ""
                                }]
                            subtitleOf: function (platform) {
                                return platform.subtitle;
                            }
                            detailsOf: function (platform) {
                                return platform.details;
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "MediaOpenGesture"
                MediaOpenGesture {
                    id: openGesture
                    anchors.centerIn: parent
                    width: 260
                    height: 64
                    label: "Blue Hour"
                    Component.onCompleted: openGesture.forceActiveFocus()
                    Rectangle {
                        width: 260
                        height: 64
                        radius: 12
                        color: AppThemeContext.colors.surfaceContainer
                        Text {
                            anchors.centerIn: parent
                            text: "Blue Hour · Nadia"
                            textFormat: Text.PlainText
                            color: AppThemeContext.colors.onSurface
                            font: AppThemeContext.textTheme.bodyMedium.font
                        }
                    }
                }
            }
        },

        // Avatars and held images
        Component {
            Item {
                objectName: "UserAvatar"
                GalleryPictures {
                    id: avatarPictures
                }
                Column {
                    anchors.centerIn: parent
                    spacing: 16
                    Row {
                        spacing: 12
                        UserAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "ana"
                            size: UserAvatarSize.Inline
                        }
                        UserAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "Bo"
                            size: UserAvatarSize.Compact
                        }
                        UserAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "\u00e9mile"
                            size: UserAvatarSize.Row
                        }
                        UserAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "zo\u00eb"
                            size: UserAvatarSize.Hero
                            ringed: true
                        }
                    }
                    Row {
                        spacing: 12
                        UserAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "Eli"
                            image: avatarPictures.url("face.png")
                            size: UserAvatarSize.Inline
                        }
                        UserAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "Fay"
                            image: avatarPictures.url("face.png")
                            size: UserAvatarSize.Compact
                        }
                        UserAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "Gus"
                            image: avatarPictures.url("missing.png")
                            size: UserAvatarSize.Row
                        }
                        UserAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "Hal"
                            image: avatarPictures.url("face.png")
                            size: UserAvatarSize.Hero
                            ringed: true
                        }
                    }
                    Row {
                        spacing: 12
                        UserAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "person_off"
                            size: UserAvatarSize.Inline
                        }
                        UserAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "mark_email_unread"
                            size: UserAvatarSize.Compact
                        }
                        UserAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "person_add"
                            outlined: true
                            size: UserAvatarSize.Compact
                        }
                        UserAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "face"
                            size: UserAvatarSize.Row
                            ringed: true
                        }
                        UserAvatar {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "face"
                            outlined: true
                            size: UserAvatarSize.Hero
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HeldImage"
                GalleryPictures {
                    id: heldPictures
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 24
                    Repeater {
                        model: [{
                                "label": "Loading",
                                "file": "pending.png"
                            }, {
                                "label": "Loaded",
                                "file": "cover.png"
                            }, {
                                "label": "Failed",
                                "file": "missing.png"
                            }]
                        Column {
                            required property var modelData
                            spacing: 8
                            HeldImage {
                                side: 96
                                url: heldPictures.url(modelData.file)
                                placeholder: Component {
                                    Rectangle {
                                        radius: 8
                                        color: AppThemeContext.colors.surfaceContainerHigh
                                        IconGlyph {
                                            anchors.centerIn: parent
                                            name: "music_note"
                                            size: 40
                                            color: AppThemeContext.ink.third
                                        }
                                    }
                                }
                            }
                            Text {
                                text: modelData.label
                                textFormat: Text.PlainText
                                color: AppThemeContext.textMuted.labelMedium.color
                                font: AppThemeContext.textMuted.labelMedium.font
                            }
                        }
                    }
                }
            }
        },

        // Reaction and vibe glyphs, vinyl
        Component {
            Item {
                objectName: "ReactionIcon"
                Column {
                    anchors.centerIn: parent
                    spacing: 14
                    Repeater {
                        model: ["skip", "maybe", "good", "fire"]
                        Row {
                            required property string modelData
                            spacing: 16
                            Repeater {
                                model: [12, 16, 20, 28, 48]
                                ReactionIcon {
                                    required property int modelData
                                    anchors.verticalCenter: parent.verticalCenter
                                    reaction: parent.modelData
                                    size: modelData
                                    color: AppThemeContext.colors.onSurface
                                }
                            }
                            ReactionIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                reaction: parent.modelData
                                size: 48
                                animation: 1.0
                                color: AppThemeContext.colors.primary
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: parent.modelData
                                textFormat: Text.PlainText
                                color: AppThemeContext.colors.onSurfaceVariant
                                font: AppThemeContext.textTheme.labelSmall.font
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ReactionFeedback"
                Row {
                    x: 70
                    y: 190
                    spacing: 110
                    Repeater {
                        model: [["skip", 220], ["good", 200], ["fire", 164]]
                        Item {
                            id: cell
                            required property var modelData
                            width: 48
                            height: 48
                            ReactionFeedback {
                                id: feedback
                            }
                            Timer {
                                interval: cell.modelData[1]
                                running: true
                                onTriggered: feedback.play(cell.modelData[0])
                            }
                            ReactionIcon {
                                reaction: cell.modelData[0]
                                size: 48
                                color: AppThemeContext.colors.onSurface
                                feedback: feedback
                            }
                            ReactionIcon {
                                y: 64
                                reaction: cell.modelData[0]
                                size: 20
                                color: AppThemeContext.colors.onSurfaceVariant
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "VibeIcon"
                Column {
                    anchors.centerIn: parent
                    spacing: 12
                    Repeater {
                        model: [AppThemeContext.colors.surface, "#ffffff", "#18181b", AppThemeContext.colors.surfaceContainerHigh]
                        Rectangle {
                            required property color modelData
                            width: row.width + 16
                            height: row.height + 12
                            radius: 8
                            color: modelData
                            Row {
                                id: row
                                anchors.centerIn: parent
                                spacing: 10
                                Repeater {
                                    model: ["sadness", "peacefulness", "tenderness", "joy", "power", "tension"]
                                    Row {
                                        required property string modelData
                                        spacing: 4
                                        VibeIcon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            vibe: parent.modelData
                                            size: 16
                                            color: row.parent.modelData
                                        }
                                        VibeIcon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            vibe: parent.modelData
                                            size: 32
                                            color: row.parent.modelData
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Row {
                        spacing: 10
                        Repeater {
                            model: ["sadness", "peacefulness", "tenderness", "joy", "power", "tension"]
                            VibeIcon {
                                required property string modelData
                                vibe: modelData
                                width: 48
                                height: 24
                                color: AppThemeContext.colors.surface
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InkVinyl"
                Column {
                    anchors.centerIn: parent
                    spacing: 24
                    Row {
                        spacing: 20
                        Repeater {
                            model: [24, 40, 56, 80]
                            InkDisc {
                                required property int modelData
                                anchors.verticalCenter: parent.verticalCenter
                                size: modelData
                                angle: modelData / 40
                            }
                        }
                    }
                    Row {
                        spacing: 20
                        Repeater {
                            model: [0, 1, 2, 3]
                            InkSleeve {
                                required property int modelData
                                anchors.verticalCenter: parent.verticalCenter
                                art: modelData
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "SleevedRecord"
                Row {
                    anchors.centerIn: parent
                    spacing: 20
                    Repeater {
                        model: [0, 1, 2, 3]
                        SleevedRecord {
                            required property int modelData
                            anchors.verticalCenter: parent.verticalCenter
                            art: modelData
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InkDiscVibes"
                Grid {
                    anchors.centerIn: parent
                    columns: 4
                    spacing: 20
                    Repeater {
                        model: ["", "sadness", "peacefulness", "tenderness", "joy", "power", "tension"]
                        InkDisc {
                            required property string modelData
                            required property int index
                            size: 72
                            angle: index * 0.6
                            vibe: modelData
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "StatusBadgeReaction"
                Row {
                    anchors.centerIn: parent
                    spacing: 12
                    Repeater {
                        model: ["skip", "good", "fire"]
                        Row {
                            required property string modelData
                            spacing: 12
                            StatusBadge {
                                reaction: parent.modelData
                            }
                            StatusBadge {
                                reaction: parent.modelData
                                loud: true
                            }
                        }
                    }
                }
            }
        },

        // The reaction panel
        Component {
            Item {
                objectName: "ReactionPanel"
                Column {
                    anchors.centerIn: parent
                    width: 400
                    spacing: 12
                    ReactionPanel {
                        width: parent.width
                    }
                    ReactionPanel {
                        width: parent.width
                        reaction: "skip"
                    }
                    ReactionPanel {
                        width: parent.width
                        reaction: "good"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ReactionPanelFire"
                Column {
                    anchors.centerIn: parent
                    width: 400
                    spacing: 12
                    ReactionPanel {
                        width: parent.width
                        reaction: "fire"
                    }
                    ReactionPanel {
                        width: parent.width
                        reaction: "maybe"
                        messageRemoved: 1
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ReactionPanelMessage"
                ReactionMessageController {
                    id: editingText
                    text: "Played it all weekend, thank you!"
                }
                ReactionMessageController {
                    id: sentText
                    text: "Best song of the year"
                }
                Column {
                    anchors.centerIn: parent
                    width: 400
                    spacing: 12
                    ReactionPanel {
                        width: parent.width
                        reaction: "good"
                        messageController: editingText
                    }
                    ReactionPanel {
                        width: parent.width
                        reaction: "fire"
                        messageController: sentText
                        sentMessage: "Best song of the year"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ReactionPanelSending"
                ReactionMessageController {
                    id: sendingText
                    text: "On repeat since Monday"
                }
                Column {
                    anchors.centerIn: parent
                    width: 400
                    spacing: 12
                    ReactionPanel {
                        id: sending
                        width: parent.width
                        reaction: "good"
                        messageController: sendingText
                        sentMessage: "Nice"
                        sendAction: function () {
                            return new Promise(function () {});
                        }
                        Component.onCompleted: Qt.callLater(function () {
                                sending.messageSection.messageState.startEditing();
                                sending.messageSection.messageState.send();
                            })
                    }
                    ReactionPanel {
                        width: parent.width
                        reaction: "skip"
                        messageRemoved: 2
                    }
                }
            }
        },

        // The vibe picker
        Component {
            Item {
                objectName: "VibePicker"
                Column {
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 48, 440)
                    spacing: 10
                    Repeater {
                        model: ["", "sadness", "peacefulness", "tenderness"]
                        VibePicker {
                            required property string modelData
                            width: parent.width
                            value: modelData
                            reduceMotion: true
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "VibePickerLoud"
                Column {
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 48, 440)
                    spacing: 10
                    Repeater {
                        model: ["joy", "power", "tension"]
                        VibePicker {
                            required property string modelData
                            width: parent.width
                            value: modelData
                            reduceMotion: true
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "VibePickerLegends"
                Column {
                    anchors.centerIn: parent
                    spacing: 16
                    VibePicker {
                        width: 440
                        value: "power"
                        reduceMotion: true
                    }
                    VibePicker {
                        width: 250
                        value: "power"
                        reduceMotion: true
                    }
                    VibePicker {
                        width: 150
                        value: "peacefulness"
                        reduceMotion: true
                    }
                    VibePicker {
                        width: 150
                        value: ""
                        reduceMotion: true
                    }
                }
            }
        },
        // The composer
        Component {
            Item {
                objectName: "ComposerSmallViews"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; Column { anchors.centerIn: parent; width: Math.min(parent.width - 48, 400); spacing: 16; ReplyContextLine { width: parent.width; mediaName: "Blue Hour by Aster Lane, a very long name that has to be cut" } Row { spacing: 24; VinylThumb { status: 0; vibe: "joy" } VinylThumb { status: 1; vibe: "tension" } VinylThumb { status: 2 } } SendArrow { } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerEmpty"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "empty"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerResolving"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "resolving"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerCard"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "card"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerHints"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "card"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } Timer { interval: 100; running: true; onTriggered: { composer.focusField(); composer.field.text = "@"; composer.editor.input("@", false); } } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerRefused"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "refused"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerSending"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "sending"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerSealed"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "card"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } Timer { interval: 100; running: true; onTriggered: composer.editor.sealed = true } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerDocked"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "card"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height; docked: true } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerWholeWindow"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "empty"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height; wholeWindow: true } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerLocked"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "locked"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } }', this)
            }
        },

        // The conversation screen
        Component {
            Item {
                objectName: "ThreadLetters"
                Column {
                    anchors.centerIn: parent
                    spacing: 0
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ThreadLetter.qml", {
                                "width": 460,
                                "mediaName": "Pale Blue Eyes",
                                "artistName": "The Velvet Underground",
                                "time": "09:12",
                                "note": "For the slow mornings",
                                "reaction": "fire",
                                "reactionLabel": "Fire",
                                "reactionMessage": "Played it three times"
                            })
                    }
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ThreadLetter.qml", {
                                "width": 460,
                                "sent": true,
                                "tinted": true,
                                "mediaName": "Harvest Moon",
                                "artistName": "Neil Young",
                                "time": "09:40",
                                "isReply": true,
                                "replyName": "Pale Blue Eyes",
                                "reaction": "good",
                                "reactionLabel": "Good"
                            })
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ThreadLettersReply"
                Column {
                    anchors.centerIn: parent
                    spacing: 0
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ThreadLetter.qml", {
                                "width": 460,
                                "mediaName": "Teardrop",
                                "artistName": "Massive Attack",
                                "time": "10:02",
                                "noteRemovedText": "Note removed",
                                "ghostReaction": true,
                                "highlighted": true
                            })
                    }
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ThreadLetter.qml", {
                                "width": 460,
                                "sent": true,
                                "tinted": true,
                                "awaiting": true,
                                "mediaName": "Windowlicker",
                                "artistName": "Aphex Twin",
                                "time": "10:15",
                                "note": "Turn it up at the drop"
                            })
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ThreadLetterStates"
                Column {
                    anchors.centerIn: parent
                    spacing: 0
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ThreadLetter.qml", {
                                "width": 460,
                                "mediaName": "Motion Sickness",
                                "artistName": "Phoebe Bridgers",
                                "time": "11:20",
                                "dimmed": true
                            })
                    }
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ThreadLetter.qml", {
                                "width": 460,
                                "mediaName": "Saved for later",
                                "artistName": "Self thread",
                                "time": "11:22",
                                "sent": true,
                                "tinted": false,
                                "note": "Kept for the weekend"
                            })
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyContextMenuRegion"
                HalcyScope {
                    anchors.fill: parent
                    anchors.bottomMargin: 12
                    HalcyOverlay {
                        anchors.fill: parent
                        HalcyContextMenuRegion {
                            id: galleryRegion
                            x: 16
                            y: 24
                            width: parent.width - 32
                            height: 72
                            label: "Maya"
                            entriesBuilder: function () {
                                return [{
                                        "title": "Maya",
                                        "children": [{
                                                "title": "Send a track",
                                                "icon": "send"
                                            }, {
                                                "title": "Pin",
                                                "icon": "push_pin"
                                            }, {
                                                "title": "Report",
                                                "icon": "flag"
                                            }, {
                                                "title": "Block",
                                                "icon": "block",
                                                "destructive": true
                                            }]
                                    }];
                            }
                            Loader {
                                width: galleryRegion.width
                                Component.onCompleted: setSource("qrc:/Lyrette/Mail/views/MailListRow.qml", {
                                        "width": galleryRegion.width,
                                        "row": {
                                            "title": "Maya",
                                            "subtitle": "Sent you Teardrop",
                                            "time": "11:30",
                                            "eventGlyph": "music_note",
                                            "badgeCount": 2
                                        }
                                    })
                            }
                        }
                    }
                }
                Timer {
                    interval: 20
                    running: true
                    onTriggered: galleryRegion.open()
                }
            }
        },
        Component {
            Item {
                objectName: "ConversationChrome"
                Column {
                    anchors.centerIn: parent
                    spacing: 16
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ConversationCapsule.qml", {
                                "title": "Ana Lopes",
                                "username": "ana",
                                "avatarUrl": ""
                            })
                    }
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ConversationCapsule.qml", {
                                "title": "",
                                "username": "ana.l",
                                "avatarUrl": ""
                            })
                    }
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ConversationCapsule.qml", {
                                "isSelf": true
                            })
                    }
                    Loader {
                        Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/ConversationCapsule.qml", {
                                "title": "Ana Lopes",
                                "inChain": true
                            })
                    }
                    Item {
                        width: 320
                        height: 72
                        Loader {
                            anchors.left: parent.left
                            Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/JumpToLatestButton.qml", {
                                    "shown": true,
                                    "unseen": 3,
                                    "bottomOffset": 8
                                })
                        }
                        Loader {
                            anchors.horizontalCenter: parent.horizontalCenter
                            Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/JumpToLatestButton.qml", {
                                    "shown": true,
                                    "reaction": "fire",
                                    "bottomOffset": 8
                                })
                        }
                        Loader {
                            anchors.right: parent.right
                            Component.onCompleted: setSource("qrc:/Lyrette/Mail/conversation/views/FloatingDay.qml", {
                                    "width": 120,
                                    "height": 48,
                                    "shown": true,
                                    "contentShown": true,
                                    "label": "Yesterday"
                                })
                        }
                    }
                }
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ConversationScreen"
                sample: "loaded"
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ConversationScreenChain"
                sample: "loaded"
                chainOf: "c6"
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ConversationScreenSelf"
                sample: "self"
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ConversationScreenLoading"
                sample: "loading"
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ConversationScreenFailed"
                sample: "failed"
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ConversationScreenEmpty"
                sample: "empty"
            }
        },
        Component {
            GalleryConversationScreen {
                objectName: "ReactionSheet"
                sample: "loaded"
                sheetFor: "c7"
            }
        },

        // The mail screen
        Component {
            GalleryMailScreen {
                objectName: "MailScreen"
                sample: "loaded"
            }
        },
        Component {
            GalleryMailScreen {
                objectName: "MailRowLifted"
                sample: "loaded"
                liftRow: 3
            }
        },
        Component {
            GalleryMailScreen {
                objectName: "MailScreenLoading"
                sample: "loading"
            }
        },
        Component {
            GalleryMailScreen {
                objectName: "MailScreenFailed"
                sample: "failed"
            }
        },
        Component {
            GalleryMailScreen {
                objectName: "MailScreenEmpty"
                sample: "empty"
            }
        },
        Component {
            GalleryMailScreen {
                objectName: "MailScreenSearchEmpty"
                sample: "searchEmpty"
            }
        },
        Component {
            GalleryMailScreen {
                objectName: "MailScreenMasterDetail"
                sample: "loaded"
                wide: true
            }
        },

        // Invites
        Component {
            Item {
                objectName: "InvitesHomeCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InvitesHomeCard {
                        id: c
                        invitesState: InvitesSheet.stateOf([{
                                    "id": "i1",
                                    "link": "https://lyrette.app/i/k3J9-xQ2w",
                                    "label": "For Sam",
                                    "usageLimit": 5,
                                    "used": 2,
                                    "letter": {
                                        "track": {
                                            "id": "t1",
                                            "status": "ready",
                                            "name": "Night Drive",
                                            "artistName": "Ada Lane"
                                        },
                                        "vibe": "joy"
                                    }
                                }, {
                                    "id": "i2",
                                    "link": "https://lyrette.app/i/p8Lm-2Rtv",
                                    "used": 0
                                }, {
                                    "id": "i3",
                                    "link": "https://lyrette.app/i/Zq4n-77ab",
                                    "label": "Book club",
                                    "usageLimit": 1,
                                    "used": 1
                                }])
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteCreateCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteCreateCard {
                        id: c
                        invitesState: InvitesSheet.stateOf([])
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteAcceptCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteAcceptCard {
                        id: c
                        invitesState: InvitesSheet.stateOf([])
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteLinksCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteLinksCard {
                        id: c
                        invitesState: InvitesSheet.stateOf([{
                                    "id": "i1",
                                    "link": "https://lyrette.app/i/k3J9-xQ2w",
                                    "label": "For Sam",
                                    "usageLimit": 5,
                                    "used": 2,
                                    "letter": {
                                        "track": {
                                            "id": "t1",
                                            "status": "ready",
                                            "name": "Night Drive",
                                            "artistName": "Ada Lane"
                                        },
                                        "vibe": "joy"
                                    }
                                }, {
                                    "id": "i2",
                                    "link": "https://lyrette.app/i/p8Lm-2Rtv",
                                    "used": 0
                                }, {
                                    "id": "i3",
                                    "link": "https://lyrette.app/i/Zq4n-77ab",
                                    "label": "Book club",
                                    "usageLimit": 1,
                                    "used": 1
                                }])
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteLinksCardEmpty"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteLinksCard {
                        id: c
                        invitesState: InvitesSheet.stateOf([])
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteLinkCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteLinkCard {
                        id: c
                        invitesState: InvitesSheet.stateOf([{
                                    "id": "i1",
                                    "link": "https://lyrette.app/i/k3J9-xQ2w",
                                    "label": "For Sam",
                                    "usageLimit": 5,
                                    "used": 2,
                                    "letter": {
                                        "track": {
                                            "id": "t1",
                                            "status": "ready",
                                            "name": "Night Drive",
                                            "artistName": "Ada Lane"
                                        },
                                        "vibe": "joy"
                                    }
                                }, {
                                    "id": "i2",
                                    "link": "https://lyrette.app/i/p8Lm-2Rtv",
                                    "used": 0
                                }, {
                                    "id": "i3",
                                    "link": "https://lyrette.app/i/Zq4n-77ab",
                                    "label": "Book club",
                                    "usageLimit": 1,
                                    "used": 1
                                }])
                        opened: InvitesSheet.rows(invitesState, LocaleScope.texts)[0]
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteLinkCardRevoke"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteLinkCard {
                        id: c
                        confirming: true
                        invitesState: InvitesSheet.stateOf([{
                                    "id": "i1",
                                    "link": "https://lyrette.app/i/k3J9-xQ2w",
                                    "label": "For Sam",
                                    "usageLimit": 5,
                                    "used": 2,
                                    "letter": {
                                        "track": {
                                            "id": "t1",
                                            "status": "ready",
                                            "name": "Night Drive",
                                            "artistName": "Ada Lane"
                                        },
                                        "vibe": "joy"
                                    }
                                }, {
                                    "id": "i2",
                                    "link": "https://lyrette.app/i/p8Lm-2Rtv",
                                    "used": 0
                                }, {
                                    "id": "i3",
                                    "link": "https://lyrette.app/i/Zq4n-77ab",
                                    "label": "Book club",
                                    "usageLimit": 1,
                                    "used": 1
                                }])
                        opened: InvitesSheet.rows(invitesState, LocaleScope.texts)[1]
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteQrCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteQrCard {
                        id: c
                        invite: InvitesSheet.rows(InvitesSheet.stateOf([{
                                        "id": "i1",
                                        "link": "https://lyrette.app/i/k3J9-xQ2w",
                                        "label": "For Sam",
                                        "usageLimit": 5,
                                        "used": 2,
                                        "letter": {
                                            "track": {
                                                "id": "t1",
                                                "status": "ready",
                                                "name": "Night Drive",
                                                "artistName": "Ada Lane"
                                            },
                                            "vibe": "joy"
                                        }
                                    }, {
                                        "id": "i2",
                                        "link": "https://lyrette.app/i/p8Lm-2Rtv",
                                        "used": 0
                                    }, {
                                        "id": "i3",
                                        "link": "https://lyrette.app/i/Zq4n-77ab",
                                        "label": "Book club",
                                        "usageLimit": 1,
                                        "used": 1
                                    }]), LocaleScope.texts)[1]
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteQrCardLetter"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteQrCard {
                        id: c
                        invite: InvitesSheet.rows(InvitesSheet.stateOf([{
                                        "id": "i1",
                                        "link": "https://lyrette.app/i/k3J9-xQ2w",
                                        "label": "For Sam",
                                        "usageLimit": 5,
                                        "used": 2,
                                        "letter": {
                                            "track": {
                                                "id": "t1",
                                                "status": "ready",
                                                "name": "Night Drive",
                                                "artistName": "Ada Lane"
                                            },
                                            "vibe": "joy"
                                        }
                                    }, {
                                        "id": "i2",
                                        "link": "https://lyrette.app/i/p8Lm-2Rtv",
                                        "used": 0
                                    }, {
                                        "id": "i3",
                                        "link": "https://lyrette.app/i/Zq4n-77ab",
                                        "label": "Book club",
                                        "usageLimit": 1,
                                        "used": 1
                                    }]), LocaleScope.texts)[0]
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteLimitDial"
                Column {
                    anchors.centerIn: parent
                    width: 360
                    spacing: 24
                    Repeater {
                        model: [0, 1, 100]
                        Rectangle {
                            required property int modelData
                            width: parent.width
                            height: 72
                            radius: 16
                            color: AppThemeContext.colors.surfaceContainer
                            InviteLimitDial {
                                x: 12
                                y: 12
                                width: parent.width - 24
                                Component.onCompleted: model.jumpTo(parent.modelData)
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InviteWelcomeCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: c.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    InviteWelcomeCard {
                        id: c
                        preview: {
                            "name": "Kai Moreno",
                            "username": "kai",
                            "initial": "K",
                            "hasLetter": true,
                            "vibe": "tenderness"
                        }
                    }
                }
            }
        },

        // profile and settings
        Component {
            Item {
                objectName: "ProfileRoot"
                ProfileRoot {
                    anchors.fill: parent
                }
            }
        },
        Component {
            Item {
                objectName: "SettingsKit"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: "Account"
                    bodyView: Component {
                        SettingsBody {
                            SettingsGroup {
                                label: "Rows"
                                SettingsDoor {
                                    label: "Music service"
                                    value: "Spotify"
                                    leading: Component {
                                        IconGlyph {
                                            name: "music_note"
                                        }
                                    }
                                }
                                EditTile {
                                    icon: "person"
                                    label: "Name"
                                    value: "Ann"
                                    hint: "2 to 32 characters"
                                }
                                ConfirmTile {
                                    icon: "logout"
                                    label: "Sign out"
                                    question: "Sign out of Lyrette?"
                                    confirmLabel: "Sign out"
                                }
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "SettingsQuestion"
                SettingsBody {
                    SettingsGroup {
                        EditTile {
                            id: edit
                            icon: "person"
                            label: "Name"
                            value: "Ann"
                            hint: "2 to 32 characters"
                            onSave: text => "2 to 32 characters"
                            Component.onCompleted: {
                                edit.model.open();
                                edit.model.text = "A";
                                edit.model.submit();
                            }
                        }
                        ConfirmTile {
                            id: ask
                            icon: "delete"
                            label: "Delete account"
                            question: "Delete the account?"
                            hint: "This can't be undone."
                            confirmLabel: "Hold to delete"
                            hold: true
                            Component.onCompleted: ask.model.press()
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "AppearanceContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileAppearance
                    content: "AppearanceContent"
                }
            }
        },
        Component {
            Item {
                objectName: "LanguageContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileLanguage
                    content: "LanguageContent"
                }
            }
        },
        Component {
            Item {
                objectName: "LibraryArchiveContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileLibraryArchive
                    content: "LibraryArchiveContent"
                }
            }
        },
        Component {
            Item {
                objectName: "EditProfileContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileAccountTitle
                    content: "EditProfileContent"
                }
            }
        },
        Component {
            Item {
                objectName: "NotificationsContent"
                GalleryProfileSample {
                    id: notifySample
                }
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileNotifications
                    bodyView: Component {
                        NotificationsContent {
                            id: notify
                            Binding {
                                target: notify.model
                                property: "pushController"
                                value: notifySample.push
                            }
                            Binding {
                                target: notify.model
                                property: "profileController"
                                value: notifySample.profile
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "NotificationsContentWide"
                GalleryProfileSample {
                    id: wideSample
                }
                ContentAreaScope {
                    anchors.fill: parent
                    areaWidth: 900
                    desktop: true
                    SettingsDetailPage {
                        anchors.fill: parent
                        title: LocaleScope.texts.profileNotifications
                        bodyView: Component {
                            NotificationsContent {
                                id: wideNotify
                                Binding {
                                    target: wideNotify.model
                                    property: "pushController"
                                    value: wideSample.push
                                }
                                Binding {
                                    target: wideNotify.model
                                    property: "profileController"
                                    value: wideSample.profile
                                }
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "DigestHourTile"
                SettingsBody {
                    SettingsGroup {
                        DigestHourTile {
                            id: digestClosed
                            hour: 19
                            hourText: "7:00 PM"
                        }
                        DigestHourTile {
                            id: digestOpen
                            hour: 19
                            hourText: "7:00 PM"
                            Component.onCompleted: digestOpen.model.openEditor()
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "AvatarCropPage"
                GalleryProfileSample {
                    id: cropSample
                }
                AvatarCropPage {
                    anchors.fill: parent
                    request: cropSample.cropRequest
                }
            }
        },
        Component {
            Item {
                objectName: "AvatarCropPageWide"
                GalleryProfileSample {
                    id: wideCropSample
                }
                ContentAreaScope {
                    anchors.fill: parent
                    areaWidth: 900
                    desktop: true
                    AvatarCropPage {
                        anchors.fill: parent
                        request: wideCropSample.cropRequest
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "EditProfileContentWide"
                ContentAreaScope {
                    anchors.fill: parent
                    areaWidth: 900
                    desktop: true
                    SettingsDetailPage {
                        anchors.fill: parent
                        title: LocaleScope.texts.profileAccountTitle
                        content: "EditProfileContent"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "PlatformPickerContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileDefaultMusicApp
                    content: "PlatformPickerContent"
                }
            }
        },
        Component {
            Item {
                objectName: "PlatformPickerCard"
                GalleryPictures {
                    id: cardPictures
                }
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: card.implicitHeight
                    scale: Math.min(1, (parent.height - 12) / height)
                    PlatformPickerCard {
                        id: card
                        Component.onCompleted: showSample([{
                                    "id": "SPOTIFY",
                                    "name": "Spotify",
                                    "logoUrl": cardPictures.url("cover.png")
                                }, {
                                    "id": "APPLE_MUSIC",
                                    "name": "Apple Music",
                                    "logoUrl": cardPictures.url("pending.png")
                                }, {
                                    "id": "DEEZER",
                                    "name": "Deezer",
                                    "logoUrl": ""
                                }, {
                                    "id": "TIDAL",
                                    "name": "Tidal",
                                    "logoUrl": ""
                                }])
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "LastfmContent"
                LastfmScope {
                    anchors.fill: parent
                    Component.onCompleted: showSample({
                            "connected": true,
                            "username": "maya_listens",
                            "connectedAt": "2026-03-01T10:00:00Z"
                        })
                    SettingsDetailPage {
                        anchors.fill: parent
                        title: LocaleScope.texts.profileLastfm
                        content: "LastfmContent"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "LastfmContentInvitation"
                LastfmScope {
                    anchors.fill: parent
                    Component.onCompleted: showSample({
                            "connected": false,
                            "expired": true
                        })
                    SettingsDetailPage {
                        anchors.fill: parent
                        title: LocaleScope.texts.profileLastfm
                        content: "LastfmContent"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "LastfmContentAwaiting"
                LastfmScope {
                    anchors.fill: parent
                    Component.onCompleted: showSample({
                            "connected": false,
                            "awaiting": true
                        })
                    SettingsDetailPage {
                        anchors.fill: parent
                        title: LocaleScope.texts.profileLastfm
                        content: "LastfmContent"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "BlockedContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileBlocked
                    bodyView: Component {
                        BlockedContent {
                            Component.onCompleted: showSample([{
                                        "id": "u1",
                                        "username": "maya",
                                        "name": "Maya Lindqvist-Okonkwo"
                                    }, {
                                        "id": "u2",
                                        "username": "jonas_b",
                                        "name": ""
                                    }, {
                                        "id": "u3",
                                        "username": "sam",
                                        "name": "Sam"
                                    }])
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "BlockedContentEmpty"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileBlocked
                    bodyView: Component {
                        BlockedContent {
                            Component.onCompleted: showSample([])
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "AboutContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileSectionAbout
                    content: "AboutContent"
                }
            }
        },
        Component {
            Item {
                objectName: "LicensesContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: LocaleScope.texts.profileLicenses
                    hasBack: true
                    content: "LicensesContent"
                }
            }
        },
        Component {
            Item {
                objectName: "LicenseTextContent"
                SettingsDetailPage {
                    anchors.fill: parent
                    title: "Sample font"
                    hasBack: true
                    license: {
                        "name": "Sample font",
                        "count": 2,
                        "texts": ["                SAMPLE FONT LICENSE\n\nPermission is hereby granted, free of charge, to any person obtaining a copy\nof the font, to use, study, copy, merge, embed, modify and share it.\n\n        A condition set two levels in.", "Files: *\nCopyright: 2020 Sample Foundry\n           2021 Another Person\nLicense: OFL-1.1\n This Font Software is licensed under the SIL Open Font License, Version 1.1,\n as the file that comes with it says."]
                    }
                    content: "LicenseTextContent"
                }
            }
        },

        // The library screen
        Component {
            Item {
                objectName: "LibraryScreen"
                GalleryLibraryScreen {
                    sample: "loaded"
                }
            }
        },
        Component {
            Item {
                objectName: "LibraryScreenLoading"
                GalleryLibraryScreen {
                    sample: "loading"
                }
            }
        },
        Component {
            Item {
                objectName: "LibraryScreenFailed"
                GalleryLibraryScreen {
                    sample: "failed"
                }
            }
        },
        Component {
            Item {
                objectName: "LibraryScreenEmpty"
                GalleryLibraryScreen {
                    sample: "empty"
                }
            }
        },
        Component {
            Item {
                objectName: "LibraryScreenSearchEmpty"
                GalleryLibraryScreen {
                    sample: "searchEmpty"
                }
            }
        },
        Component {
            Item {
                objectName: "LibraryScreenArchive"
                GalleryLibraryScreen {
                    sample: "archive"
                }
            }
        },
        Component {
            Item {
                objectName: "LibraryScreenSearch"
                GalleryLibraryScreen {
                    sample: "suggestions"
                }
            }
        },

        // menus
        // A menu open in the frame's overlay over a colourful page (on liquid glass it refracts the page)
        Component {
            Item {
                objectName: "HalcyMenuSourceOpen"
                Grid {
                    anchors.fill: parent
                    anchors.bottomMargin: 12
                    columns: 6
                    Repeater {
                        model: 24
                        Rectangle {
                            width: 80
                            height: 87
                            color: Qt.hsla(index / 24, 0.6, AppThemeContext.dark ? 0.35 : 0.6, 1)
                        }
                    }
                }
                HalcyMenuSource {
                    id: openMenu
                    x: 24
                    y: 24
                    width: 44
                    height: 44
                    label: "More actions"
                    entriesBuilder: function () {
                        return [{
                                "title": "Send a track",
                                "icon": "send"
                            }, {
                                "title": "Pin",
                                "icon": "push_pin"
                            }, {
                                "title": "Report",
                                "icon": "flag"
                            }, {
                                "title": "Block",
                                "icon": "block",
                                "destructive": true
                            }];
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 22
                        color: AppThemeContext.colors.surfaceContainer
                        IconGlyph {
                            anchors.centerIn: parent
                            name: "more_horiz"
                            size: 22
                            color: AppThemeContext.colors.onSurface
                        }
                    }
                }
                Timer {
                    interval: 20
                    running: true
                    onTriggered: openMenu.openFromSemantics()
                }
            }
        },
        // A context menu lifted over a colourful page in an overlay laid out as the frame's (a plane over the page): its scrim dims the page, and on liquid glass the menu bends the dimmed page and the lifted row
        Component {
            Item {
                objectName: "HalcyContextMenuOpen"
                GlassPlane {
                    anchors.fill: parent
                    anchors.bottomMargin: 12
                    backdrop: contextPage
                    HalcyOverlay {
                        anchors.fill: parent
                        Item {
                            id: contextPage
                            anchors.fill: parent
                            HalcyScope {
                                anchors.fill: parent
                                Grid {
                                    anchors.fill: parent
                                    columns: 6
                                    Repeater {
                                        model: 24
                                        Rectangle {
                                            width: 80
                                            height: 87
                                            color: Qt.hsla(index / 24, 0.6, AppThemeContext.dark ? 0.35 : 0.6, 1)
                                        }
                                    }
                                }
                                HalcyContextMenuRegion {
                                    id: contextOpen
                                    x: 24
                                    y: 40
                                    width: 300
                                    height: 64
                                    label: "Maya"
                                    entriesBuilder: function () {
                                        return [{
                                                "title": "Maya",
                                                "children": [{
                                                        "title": "Send a track",
                                                        "icon": "send"
                                                    }, {
                                                        "title": "Pin",
                                                        "icon": "push_pin"
                                                    }, {
                                                        "title": "Report",
                                                        "icon": "flag"
                                                    }, {
                                                        "title": "Block",
                                                        "icon": "block",
                                                        "destructive": true
                                                    }]
                                            }];
                                    }
                                    Rectangle {
                                        width: 300
                                        height: 64
                                        radius: 16
                                        color: AppThemeContext.colors.surfaceContainer
                                        Text {
                                            anchors.verticalCenter: parent.verticalCenter
                                            x: 16
                                            text: "Maya · Sent you Teardrop"
                                            textFormat: Text.PlainText
                                            color: AppThemeContext.colors.onSurface
                                            font: AppThemeContext.textTheme.bodyMedium.font
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                Timer {
                    interval: 20
                    running: true
                    onTriggered: contextOpen.open()
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyMenuLayerView"
                HalcyMenuStill {
                    anchors.fill: parent
                    dark: AppThemeContext.dark
                    glyph: "more_horiz"
                    time: 1
                    highlightRow: 1
                    sourceRect: Qt.rect(412, 16, 44, 44)
                    entries: [{
                            "title": "Reply",
                            "icon": "reply"
                        }, {
                            "title": "Forward",
                            "icon": "forward"
                        }, {
                            "title": "Copy link",
                            "subtitle": "lyrette://letter/42",
                            "icon": "link"
                        }, {
                            "title": "Block Sam",
                            "icon": "block",
                            "destructive": true
                        }, {
                            "section": "Sort by",
                            "items": [{
                                    "title": "Newest first",
                                    "state": "on"
                                }, {
                                    "title": "Oldest first"
                                }]
                        }]
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyMenuLayerViewOpening"
                HalcyMenuStill {
                    anchors.fill: parent
                    dark: AppThemeContext.dark
                    glyph: "more_horiz"
                    time: 0.035
                    sourceRect: Qt.rect(412, 16, 44, 44)
                    entries: [{
                            "title": "Reply",
                            "icon": "reply"
                        }, {
                            "title": "Forward",
                            "icon": "forward"
                        }, {
                            "title": "Block Sam",
                            "icon": "block",
                            "destructive": true
                        }]
                }
            }
        },

        // The base views, the shell and the design system
        Component {
            GalleryAuthSample {
                objectName: "AuthScreen"
                sample: "signedOut"
                AuthScreen {
                    anchors.fill: parent
                }
            }
        },
        Component {
            GalleryAuthSample {
                objectName: "AuthScreenBusy"
                sample: "busy"
                AuthScreen {
                    anchors.fill: parent
                }
            }
        },
        Component {
            GalleryAuthSample {
                objectName: "AuthScreenError"
                sample: "failed"
                AuthScreen {
                    anchors.fill: parent
                }
            }
        },
        Component {
            GalleryAuthSample {
                objectName: "AuthScreenBrowserFailed"
                sample: "browserFailed"
                AuthScreen {
                    anchors.fill: parent
                }
            }
        },
        Component {
            Item {
                objectName: "StateIllustration"
                Grid {
                    anchors.centerIn: parent
                    columns: 3
                    spacing: 8
                    Repeater {
                        model: 5
                        StateIllustration {
                            required property int index
                            kind: index
                            width: 140
                            height: 105
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "EmptyState"
                EmptyState {
                    anchors.centerIn: parent
                    width: parent.width
                    illustration: 0
                    title: "No letters yet"
                    body: "Send a track to a friend to start a conversation."
                    action: Component {
                        StateAction {
                            label: "Send a track"
                            action: function () {}
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ErrorState"
                ErrorState {
                    anchors.centerIn: parent
                    width: parent.width
                    message: "Couldn't load your library"
                    retry: function () {}
                }
            }
        },
        Component {
            Item {
                objectName: "LoadingState"
                LoadingState {
                    anchors.centerIn: parent
                }
            }
        },
        Component {
            Item {
                objectName: "WaveformLoader"
                Row {
                    anchors.centerIn: parent
                    spacing: 24
                    WaveformLoader {
                        size: 48
                        animate: false
                    }
                    WaveformLoader {
                        size: 48
                        outcome: 0
                    }
                    WaveformLoader {
                        size: 48
                        outcome: 1
                    }
                    WaveformLoader {
                        size: 20
                        amplitude: 0.5
                        animate: false
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "TappableArea"
                Row {
                    anchors.centerIn: parent
                    spacing: 16
                    TappableArea {
                        radius: 9999
                        accessibleName: "Chip"
                        action: function () {}
                        Text {
                            textFormat: Text.PlainText
                            text: "  Tap me  "
                            color: AppThemeContext.colors.onSurface
                            font: AppThemeContext.textTheme.bodyMedium.font
                        }
                    }
                    TappableArea {
                        focus: true
                        radius: 12
                        accessibleName: "Focused"
                        action: function () {}
                        Text {
                            textFormat: Text.PlainText
                            text: "  Focused  "
                            color: AppThemeContext.colors.onSurface
                            font: AppThemeContext.textTheme.bodyMedium.font
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "SmallControls"
                Column {
                    anchors.centerIn: parent
                    spacing: 16
                    Row {
                        spacing: 12
                        StatusBadge {
                            count: 7
                        }
                        StatusBadge {
                            count: 100
                            loud: true
                        }
                        StatusBadge {
                            reaction: "fire"
                            loud: true
                        }
                        StatusDot {
                            fill: AppThemeContext.colors.error
                            borderColor: AppThemeContext.colors.surface
                        }
                        TabGlyph {
                            icon: "mail"
                            count: 3
                        }
                        TabGlyph {
                            icon: "library_music"
                            hasNew: true
                        }
                    }
                    SectionLabel {
                        label: "Appearance"
                    }
                    Hairline {
                        width: 240
                    }
                    RefusalLine {
                        message: "Couldn't load the platforms"
                        retry: function () {}
                    }
                    InkSegmented {
                        labels: ["Light", "Dark", "System"]
                        selectedIndex: 1
                    }
                    Row {
                        spacing: 8
                        GlyphButton {
                            icon: "close"
                            tooltip: "Close"
                            variant: "ghost"
                            action: function () {}
                        }
                        SkinGlyphButton {
                            icon: "arrow_back"
                            tooltip: "Back"
                            action: function () {}
                        }
                        StateAction {
                            label: "Retry"
                            action: function () {}
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "AppTextField"
                Column {
                    anchors.centerIn: parent
                    width: 300
                    spacing: 16
                    AppTextField {
                        width: parent.width
                        label: "Display name"
                        hint: "Your name"
                        description: "Friends see this name."
                    }
                    AppTextField {
                        width: parent.width
                        label: "Password"
                        password: true
                        text: "secret"
                        error: "Too short"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "AppSheetCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 360
                    height: body.implicitHeight
                    AppSheetBody {
                        id: body
                        SheetCardHeader {
                            title: "Report this letter"
                            subtitle: "What's wrong?"
                            back: true
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ScrollScaffold"
                ScrollScaffold {
                    anchors.fill: parent
                    leading: Component {
                        ScreenHeaderBackButton {
                        }
                    }
                    ListView {
                        anchors.fill: parent
                        topMargin: 56
                        model: 30
                        contentY: 40
                        delegate: Text {
                            required property int index
                            x: 24
                            height: 32
                            text: "Row " + index
                            color: AppThemeContext.colors.onSurface
                            font: AppThemeContext.textTheme.bodyMedium.font
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "Toasts"
                Component.onCompleted: {
                    ToasterScope.showNoticeToast("Address copied");
                    ToasterScope.showErrorToast("Couldn't send the report");
                    ToasterScope.showActionToast("Undo", "Letter archived", function () {});
                }
            }
        },
        Component {
            Item {
                objectName: "ToastLinkNotOpened"
                Component.onCompleted: ToasterScope.showActionToast(LocaleScope.texts.commonCopyLink, LocaleScope.texts.profileLastfmOpenFailed, function () {})
            }
        },
        Component {
            // Qt's own file dialog, where no portal chooser answers, in the app's colours.
            PhotoFileDialog {
                id: photoDialog
                objectName: "PhotoFileDialog"
                anchors.fill: parent
                // Once the view is in its window, where the dialog shows.
                Timer {
                    running: photoDialog.window !== null
                    interval: 50
                    onTriggered: photoDialog.openRequested()
                }
            }
        },
        Component {
            Item {
                objectName: "SignInFirstCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 360
                    height: signInFirst.implicitHeight
                    SignInFirstCard {
                        id: signInFirst
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ContentColumn"
                ContentColumn {
                    anchors.fill: parent
                    Rectangle {
                        width: parent.width
                        height: 120
                        y: 100
                        color: AppThemeContext.colors.surfaceContainer
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ResizableSidebarShell"
                ResizableSidebarShell {
                    anchors.fill: parent
                    anchors.margins: 8
                    sidebar: Component {
                        Column {
                            SidebarNavItem {
                                width: 220
                                glyph: "edit"
                                label: "Compose"
                                primary: true
                                action: function () {}
                            }
                            SidebarNavItem {
                                width: 220
                                glyph: "library_music"
                                label: "Library"
                                selected: true
                                hasNew: true
                                action: function () {}
                            }
                            SidebarNavItem {
                                width: 220
                                glyph: "mail"
                                label: "Mail"
                                unreadCount: 3
                                action: function () {}
                            }
                        }
                    }
                    content: Component {
                        Rectangle {
                            color: AppThemeContext.colors.surface
                            Text {
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: "Content"
                                color: AppThemeContext.colors.onSurface
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "MasterDetailPanes"
                MasterDetailPanes {
                    anchors.fill: parent
                    anchors.margins: 8
                    widthKey: "gallery_master_width"
                    master: Component {
                        Rectangle {
                            color: AppThemeContext.colors.surfaceContainerLow
                            Text {
                                textFormat: Text.PlainText
                                x: 16
                                y: 16
                                text: "Letters"
                                color: AppThemeContext.colors.onSurface
                            }
                        }
                    }
                    detail: Component {
                        Rectangle {
                            color: AppThemeContext.colors.surface
                            Text {
                                textFormat: Text.PlainText
                                x: 16
                                y: 16
                                text: "Conversation"
                                color: AppThemeContext.colors.onSurface
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "SearchPill"
                ListModel {
                    id: terms
                    ListElement {
                        label: "From Alex"
                    }
                    ListElement {
                        label: "Vibe: mellow"
                    }
                }
                Column {
                    anchors.centerIn: parent
                    width: 420
                    spacing: 16
                    SearchPill {
                        width: parent.width
                        placeholder: "Search your library"
                        text: "night"
                        chipModel: terms
                        chipDelegate: PickChip {
                            required label
                            required property int index
                            hint: "Remove filter"
                            selected: index === 1
                            action: function () {}
                            leading: Component {
                                IconGlyph {
                                    name: "person"
                                    size: 16
                                    color: AppThemeContext.colors.onSurface
                                }
                            }
                        }
                        trailing: Component {
                            SearchPillGlyph {
                                glyph: "tune"
                                label: "Filters"
                                toggled: true
                                action: function () {}
                            }
                        }
                    }
                    Row {
                        spacing: 8
                        ModeChip {
                            label: "Track"
                            glyph: "music_note"
                            selected: true
                            action: function () {}
                        }
                        ModeChip {
                            label: "Album"
                            glyph: "album"
                            action: function () {}
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "KeyCap"
                KeyHintsScope {
                    id: hintScope
                    anchors.fill: parent
                    Component.onCompleted: {
                        hintScope.hints.chords = {
                            "library": ["Ctrl", "1"],
                            "search": ["Ctrl", "K"]
                        };
                        hintScope.hints.visible = true;
                        hintScope.hints.activeCommand = "search";
                    }
                    Column {
                        anchors.centerIn: parent
                        spacing: 20
                        Row {
                            spacing: 12
                            KeyCap {
                                label: "Ctrl"
                            }
                            KeyCap {
                                glyph: "keyboard_return"
                            }
                            KeyChord {
                                labels: ["Ctrl", "Shift", "K"]
                            }
                        }
                        Row {
                            spacing: 32
                            KeyHintGlyph {
                                command: "library"
                                IconGlyph {
                                    name: "library_music"
                                    size: 24
                                    color: AppThemeContext.colors.onSurface
                                }
                            }
                            KeyHintGlyph {
                                command: "search"
                                IconGlyph {
                                    name: "search"
                                    size: 24
                                    color: AppThemeContext.colors.onSurface
                                }
                            }
                            KeyCap {
                                badge: true
                                label: "M"
                            }
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HoldToConfirm"
                Column {
                    anchors.centerIn: parent
                    spacing: 16
                    HoldToConfirm {
                        width: 300
                        label: "Hold to delete your account"
                    }
                    HoldToConfirm {
                        width: 300
                        label: "Deleting"
                        busy: true
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "WaveformRefreshControl"
                Column {
                    anchors.centerIn: parent
                    spacing: 24
                    Row {
                        spacing: 24
                        RefreshWave {
                            progress: 0.5
                        }
                        RefreshWave {
                            refreshing: true
                            outcome: 0
                        }
                        RefreshWave {
                            refreshing: true
                            outcome: 1
                        }
                    }
                    Rectangle {
                        width: 260
                        height: 90
                        radius: 12
                        color: AppThemeContext.colors.surfaceContainerHigh
                        RetryNoticeView {
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            notice: null
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ReportCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 360
                    height: card.implicitHeight
                    ReportCard {
                        id: card
                        kind: "user"
                        person: "Sam"
                        targetId: "u1"
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "RemovedNote"
                Column {
                    anchors.centerIn: parent
                    spacing: 24
                    RemovedNote {
                        rule: 0
                        showRule: true
                    }
                    RemovedNote {
                        rule: 3
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ShellTabBar"
                Rectangle {
                    id: tabBarGround
                    anchors.fill: parent
                    color: AppThemeContext.colors.surface
                }
                ShellState {
                    id: tabBarShell
                }
                ShellTabNews {
                    id: tabBarNews
                    Component.onCompleted: showSample(3, 5, false)
                }
                ShellTabBar {
                    x: 16
                    y: parent.height - height - 12
                    width: parent.width - 32
                    controller: tabBarShell.bottomBar
                    news: tabBarNews
                    backdrop: tabBarGround
                }
            }
        },
        Component {
            Item {
                objectName: "ShellSidebar"
                ShellState {
                    id: sidebarShell
                }
                ShellTabNews {
                    id: sidebarNews
                    Component.onCompleted: showSample(0, 0, true)
                }
                ShellSidebar {
                    x: 40
                    width: 220
                    height: parent.height
                    controller: sidebarShell.bottomBar
                    news: sidebarNews
                }
            }
        },
        Component {
            Item {
                objectName: "ShellScreen"
                ShellScreen {
                    anchors.fill: parent
                }
            }
        },
        Component {
            Item {
                objectName: "DropSlot"
                Column {
                    anchors.centerIn: parent
                    spacing: 20
                    DropSlip {
                        caption: "Into a new letter"
                    }
                    DropSlip {
                        caption: "Into a letter to"
                        letterTo: "Maya Lindqvist-Okonkwo of the Night Drive listening club"
                        maximumWidth: 360
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "InkDisc"
                Row {
                    anchors.centerIn: parent
                    spacing: 24
                    InkDisc {
                        width: 80
                        height: 80
                    }
                    InkDisc {
                        width: 52
                        height: 52
                        angle: 1.2
                    }
                    InkSleeve {
                        width: 80
                        height: 80
                        art: 3
                    }
                    InkSleeve {
                        width: 56
                        height: 56
                        art: 2
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ShortcutsSheetBody"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: Math.min(parent.height - 8, shortcuts.implicitHeight)
                    ShortcutsSheetBody {
                        id: shortcuts
                    }
                }
            }
        },
        // Menus: the menu source (its menu draws in the overlay)
        Component {
            Item {
                objectName: "HalcyMenuSource"
                HalcyMenuSource {
                    id: galleryMenu
                    anchors.centerIn: parent
                    width: 44
                    height: 44
                    label: "More actions"
                    entriesBuilder: function () {
                        return [{
                                "title": "Pin"
                            }, {
                                "title": "Block",
                                "destructive": true
                            }];
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 22
                        color: AppThemeContext.colors.surfaceContainer
                        IconGlyph {
                            anchors.centerIn: parent
                            name: "more_horiz"
                            size: 22
                            color: AppThemeContext.colors.onSurface
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyFlight"
                HalcyScope {
                    anchors.fill: parent
                    anchors.margins: 12
                    HalcyOverlay {
                        anchors.fill: parent
                        HalcyTag {
                            id: card
                            tagId: "gallery-card"
                            x: 24
                            y: 32
                            width: 220
                            height: 64
                            Rectangle {
                                anchors.fill: parent
                                radius: 14
                                color: AppThemeContext.colors.surfaceContainer
                                Text {
                                    anchors.centerIn: parent
                                    text: "Night Drive · Chromatics"
                                    color: AppThemeContext.colors.onSurface
                                    font: AppThemeContext.textTheme.bodyMedium.font
                                }
                            }
                        }
                        Text {
                            x: 24
                            y: 120
                            text: "Letters from Maya"
                            color: AppThemeContext.colors.onSurfaceVariant
                            font: AppThemeContext.textTheme.bodyMedium.font
                        }
                    }
                    Component {
                        id: preview
                        Rectangle {
                            required property HalcyFlight flight
                            x: flight.sourceRect.x
                            y: flight.sourceRect.y
                            width: flight.sourceRect.width + 80 * flight.progress
                            height: flight.sourceRect.height + 120 * flight.progress
                            radius: 18
                            color: AppThemeContext.colors.surfaceContainerHigh
                            Text {
                                anchors.centerIn: parent
                                text: "Night Drive · Chromatics"
                                color: AppThemeContext.colors.onSurface
                                font: AppThemeContext.textTheme.bodyMedium.font
                            }
                        }
                    }
                    Timer {
                        running: true
                        interval: 1
                        onTriggered: Halcy.show(card, preview, "gallery-card", {
                                "scrimOpacity": 0.45,
                                "label": "Letter preview"
                            })
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyGlassLayer"
                HalcyGlassLayer {
                    readonly property bool dark: AppThemeContext.dark
                    readonly property string face: dark ? "#b82c2c2e" : "#d9ffffff"
                    anchors.centerIn: parent
                    width: 360
                    height: 220
                    Accessible.name: "Glass surfaces"
                    Accessible.role: Accessible.Pane
                    surfaces: [{
                            "kind": "bar",
                            "x": 0,
                            "y": 150,
                            "width": 360,
                            "height": 62,
                            "radius": 31,
                            "color": face,
                            "dark": dark
                        }, {
                            "kind": "button",
                            "x": 20,
                            "y": 20,
                            "width": 120,
                            "height": 44,
                            "radius": 22,
                            "color": face,
                            "dark": dark
                        }, {
                            "kind": "button",
                            "x": 160,
                            "y": 20,
                            "width": 120,
                            "height": 44,
                            "radius": 22,
                            "color": face,
                            "dark": dark,
                            "glow": {
                                "opacity": 0.05,
                                "x": 200,
                                "y": 40,
                                "radius": 37.5,
                                "spot": dark ? 1.14 : 0.25
                            }
                        }, {
                            "kind": "button",
                            "x": 20,
                            "y": 84,
                            "width": 44,
                            "height": 44,
                            "radius": 22,
                            "color": face,
                            "dark": dark
                        }, {
                            "kind": "button",
                            "x": 84,
                            "y": 84,
                            "width": 196,
                            "height": 44,
                            "radius": 8,
                            "color": AppThemeContext.colors.primary,
                            "glass": false
                        }, {
                            "kind": "thumb",
                            "x": 290,
                            "y": 160,
                            "width": 60,
                            "height": 42,
                            "radius": 21,
                            "color": face,
                            "dark": dark
                        }]
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyGlassButton"
                Row {
                    anchors.centerIn: parent
                    spacing: 16
                    HalcyGlassButton {
                        id: sendGlass
                        minimumWidth: 44
                        minimumHeight: 44
                        semanticsLabel: "Send"
                        action: function () {}
                        IconGlyph {
                            name: "arrow_upward"
                            size: sendGlass.iconSize
                            color: sendGlass.contentColor
                        }
                    }
                    HalcyGlassButton {
                        id: offGlass
                        minimumWidth: 44
                        minimumHeight: 44
                        semanticsLabel: "Send (disabled)"
                        IconGlyph {
                            name: "arrow_upward"
                            size: offGlass.iconSize
                            color: offGlass.contentColor
                        }
                    }
                    HalcyGlassButton {
                        id: doneGlass
                        minimumWidth: 44
                        minimumHeight: 44
                        semanticsLabel: "Done"
                        action: function () {}
                        Text {
                            text: "Done"
                            leftPadding: 18
                            rightPadding: 18
                            color: doneGlass.contentColor
                            font.pixelSize: doneGlass.fontPixelSize
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyFocusRing"
                Rectangle {
                    id: ringed
                    anchors.centerIn: parent
                    width: 120
                    height: 44
                    radius: 22
                    color: AppThemeContext.colors.surfaceContainer
                    Accessible.name: "Focused control"
                    Accessible.role: Accessible.Button
                    HalcyFocusRing {
                        x: -5
                        y: -5
                        width: 130
                        height: 54
                    }
                }
                Rectangle {
                    anchors.left: ringed.right
                    anchors.leftMargin: 24
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    height: 44
                    radius: 22
                    color: AppThemeContext.colors.surfaceContainer
                    HalcyFocusRing {
                        x: -5
                        y: -5
                        width: 54
                        height: 54
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyDisabled"
                Row {
                    anchors.centerIn: parent
                    spacing: 16
                    HalcyDisabled {
                        width: 120
                        height: 44
                        Rectangle {
                            anchors.fill: parent
                            radius: 22
                            color: AppThemeContext.colors.primary
                            Accessible.name: "Enabled"
                            Accessible.role: Accessible.Button
                        }
                    }
                    HalcyDisabled {
                        active: false
                        width: 120
                        height: 44
                        Rectangle {
                            anchors.fill: parent
                            radius: 22
                            color: AppThemeContext.colors.primary
                            Accessible.name: "Disabled"
                            Accessible.role: Accessible.Button
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HalcyTabBar"
                HalcyTabBar {
                    id: galleryTabs
                    anchors.centerIn: parent
                    selectedIndex: 1
                    Accessible.name: "Sections"
                    onChanged: index => galleryTabs.selectedIndex = index
                    HalcyTabItem {
                        label: "Letters"
                        icon: IconGlyph {
                            name: "mail"
                            size: 24
                        }
                        activeIcon: IconGlyph {
                            property bool selected
                            property bool minimized
                            name: "mark_email_unread"
                            size: 24
                        }
                        accessibilityValue: "3 unread"
                    }
                    HalcyTabItem {
                        label: "Library"
                        icon: IconGlyph {
                            name: "library_music"
                            size: 24
                        }
                    }
                    HalcyTabItem {
                        label: "Me"
                        icon: IconGlyph {
                            name: "person"
                            size: 24
                        }
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "HalcySegmentedControl"
                Column {
                    anchors.centerIn: parent
                    spacing: 16
                    HalcySegmentedControl {
                        id: gallerySegments
                        width: 300
                        selectedIndex: 1
                        Accessible.name: "Appearance"
                        onChanged: index => gallerySegments.selectedIndex = index
                        HalcySegment {
                            title: "Light"
                        }
                        HalcySegment {
                            title: "Dark"
                        }
                        HalcySegment {
                            title: "System"
                        }
                    }
                    HalcySegmentedControl {
                        Accessible.name: "Reactions (no selection)"
                        selectedIndex: null
                        onSelected: index => {}
                        HalcySegment {
                            title: "Love"
                        }
                        HalcySegment {
                            title: "Fire"
                        }
                        HalcySegment {
                            title: "Wow"
                        }
                    }
                }
            }
        },
        // The longest translations in the room the app gives them: the licence list's title
        // (Spanish) beside the back and caption buttons of a 600 px window, on two balanced
        // lines; the mail search hint (Czech) in the mail list of a 1024 px window and the
        // library's (Czech) in a 480 px one.
        Component {
            Item {
                objectName: "LongestTranslations"
                GalleryTexts {
                    id: spanish
                    locale: "es"
                }
                GalleryTexts {
                    id: czech
                    locale: "cs"
                }
                Column {
                    width: parent.width
                    spacing: 16
                    Item {
                        readonly property bool isSettingsPageScope: true
                        readonly property bool showsBack: true
                        readonly property string title: spanish.texts.profileLicenses
                        // 166 px of room, as at 600 px: the back button before it, 16 after.
                        width: 166 + heading.leftInset + 16
                        height: heading.height
                        Rectangle {
                            x: heading.leftInset
                            y: WindowChromeScope.controlTop
                            width: 166
                            height: heading.height - y - 16
                            color: "transparent"
                            border.color: AppThemeContext.colors.outlineVariant
                        }
                        SettingsPageHeading {
                            id: heading
                        }
                    }
                    SearchPill {
                        x: 16
                        width: 370
                        editorOnDemand: true
                        placeholder: czech.texts.mailSearchHint
                        trailing: Component {
                            SearchPillGlyph {
                                glyph: "person_add"
                                label: czech.texts.mailInviteAction
                                action: function () {}
                            }
                        }
                    }
                    SearchPill {
                        x: 16
                        width: 318
                        editorOnDemand: true
                        placeholder: czech.texts.searchHint
                        trailing: Component {
                            SearchPillGlyph {
                                glyph: "tune"
                                label: "Filters"
                                action: function () {}
                            }
                        }
                    }
                }
            }
        },
        // The longest sheet title and field hints in the room a 480 px window gives them (the
        // docked composer's at 600 px, its narrowest): the French title after the back button
        // and the Spanish track hint shrink a little; the Russian label hint and the German
        // note hint fit as they are.
        Component {
            Item {
                objectName: "LongestSheetTexts"
                GalleryTexts {
                    id: french
                    locale: "fr"
                }
                GalleryTexts {
                    id: russian
                    locale: "ru"
                }
                GalleryTexts {
                    id: spanish
                    locale: "es"
                }
                GalleryTexts {
                    id: german
                    locale: "de"
                }
                Column {
                    x: 16
                    y: 16
                    width: 416
                    spacing: 16
                    SheetCardHeader {
                        title: french.texts.shareTargetSignInTitle
                        back: true
                    }
                    AppTextField {
                        width: 416
                        hint: russian.texts.inviteLabelHint
                    }
                    Repeater {
                        model: [spanish.texts.composerFieldHint, german.texts.composerNoteHint]
                        Rectangle {
                            required property string modelData
                            required property int index
                            width: 272 + 24
                            height: 56
                            radius: 16
                            color: AppThemeContext.colors.surfaceContainerHigh
                            AppTextField {
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                width: 272
                                inlineStyle: true
                                maximumLines: index === 0 ? 1 : 4
                                hint: modelData
                            }
                        }
                    }
                }
            }
        }
    ]
}
