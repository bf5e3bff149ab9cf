import QtQuick
import Lyrette.Core
import Lyrette.Gallery

// The letter feed, music cards, opening media, avatars and held images, one entry per view
// (GalleryViews.qml says what an entry holds).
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
        }
    ]
}
