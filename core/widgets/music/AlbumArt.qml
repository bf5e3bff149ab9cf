import QtQuick
import Lyrette.Core

// A cover in one of the four album-art sizes: the backdrop (the caller's sleeve, or the record
// in its sleeve when `sleeved`) or a filled box with the placeholder glyph, the picture over it
// once it has loaded, and the caller's overlay on top.
Item {
    id: albumArt

    property string artworkUrl
    // AlbumArtSize: 0 inline, 1 compact, 2 row, 3 hero.
    property int size: 3
    property Item overlay
    // A placeholder drawn behind the picture; replaces the sleeved record.
    property Item sleeve
    property bool sleeved: false

    readonly property real side: MusicViews.artSide(albumArt.size)
    readonly property real radius: MusicViews.artRadius(albumArt.size)
    readonly property bool backdrop: albumArt.sleeve !== null || albumArt.sleeved

    implicitWidth: albumArt.side
    implicitHeight: albumArt.side
    Accessible.ignored: true

    Rectangle {
        objectName: "artFill"
        anchors.fill: parent
        visible: !albumArt.backdrop
        radius: albumArt.radius
        // Clear, it has no node: a hidden fill still costs the software renderer in a list.
        color: albumArt.backdrop ? "transparent" : AppThemeContext.colors.surfaceContainerHigh
    }

    Item {
        id: backdropBox
        anchors.fill: parent
    }

    Loader {
        anchors.fill: parent
        active: albumArt.sleeve === null && albumArt.sleeved
        visible: active
        sourceComponent: Component {
            SleevedRecord {
                objectName: "artSleevedRecord"
                art: albumArt.size
            }
        }
    }

    // Under the picture: the placeholder until the picture has faded in over it.
    IconGlyph {
        objectName: "artPlaceholder"
        visible: !albumArt.backdrop && (!picture.item || picture.item.status !== Image.Ready)
        anchors.centerIn: parent
        // Without a glyph while hidden, for the same reason.
        name: visible ? "music_note" : ""
        size: albumArt.side * 0.4
        color: AppThemeContext.colors.onSurfaceVariant
    }

    Loader {
        id: picture
        active: albumArt.artworkUrl !== ""
        visible: active
        sourceComponent: Component {
            HeldImage {
                objectName: "artPicture"
                url: albumArt.artworkUrl
                side: albumArt.side
                fit: Image.PreserveAspectCrop
                radius: albumArt.radius
            }
        }
    }

    Item {
        id: overlayBox
        anchors.fill: parent
    }

    Binding {
        when: albumArt.sleeve !== null
        target: albumArt.sleeve
        property: "parent"
        value: backdropBox
    }
    Binding {
        when: albumArt.sleeve !== null
        target: albumArt.sleeve
        property: "width"
        value: albumArt.width
    }
    Binding {
        when: albumArt.sleeve !== null
        target: albumArt.sleeve
        property: "height"
        value: albumArt.height
    }
    Binding {
        when: albumArt.overlay !== null
        target: albumArt.overlay
        property: "parent"
        value: overlayBox
    }
    Binding {
        when: albumArt.overlay !== null
        target: albumArt.overlay
        property: "width"
        value: albumArt.width
    }
    Binding {
        when: albumArt.overlay !== null
        target: albumArt.overlay
        property: "height"
        value: albumArt.height
    }
}
