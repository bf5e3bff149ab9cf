import QtQuick
import Lyrette.Core

// A cover in one of the four album-art sizes: the backdrop (the caller's sleeve, or the record
// in its sleeve when `sleeved`) or a filled box with the placeholder glyph, the picture over it
// once it has loaded, and the caller's overlay on top.
Item {
    id: art

    property string artworkUrl
    // AlbumArtSize: 0 inline, 1 compact, 2 row, 3 hero.
    property int size: 3
    property Item overlay
    // A placeholder drawn behind the picture; replaces the sleeved record.
    property Item sleeve
    property bool sleeved: false

    readonly property real side: MusicViews.artSide(art.size)
    readonly property real radius: MusicViews.artRadius(art.size)
    readonly property bool backdrop: art.sleeve !== null || art.sleeved

    implicitWidth: art.side
    implicitHeight: art.side
    Accessible.ignored: true

    Rectangle {
        objectName: "artFill"
        anchors.fill: parent
        visible: !art.backdrop
        radius: art.radius
        color: AppThemeContext.colors.surfaceContainerHigh
    }

    Item {
        id: backdropBox
        anchors.fill: parent
    }

    IconGlyph {
        objectName: "artPlaceholder"
        visible: !art.backdrop
        anchors.centerIn: parent
        name: "music_note"
        size: art.side * 0.4
        color: AppThemeContext.colors.onSurfaceVariant
    }

    Item {
        id: overlayBox
        anchors.fill: parent
    }

    Binding {
        when: art.sleeve !== null
        target: art.sleeve
        property: "parent"
        value: backdropBox
    }
    Binding {
        when: art.sleeve !== null
        target: art.sleeve
        property: "width"
        value: art.width
    }
    Binding {
        when: art.sleeve !== null
        target: art.sleeve
        property: "height"
        value: art.height
    }
    Binding {
        when: art.overlay !== null
        target: art.overlay
        property: "parent"
        value: overlayBox
    }
    Binding {
        when: art.overlay !== null
        target: art.overlay
        property: "width"
        value: art.width
    }
    Binding {
        when: art.overlay !== null
        target: art.overlay
        property: "height"
        value: art.height
    }
}
