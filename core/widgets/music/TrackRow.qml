import QtQuick
import Lyrette.Core

// A compact track row: the cover (or a waveform while the item is being resolved), the title
// and subtitle as the lens platform shows the item, stacked. Without a media item the explicit
// cover, title and subtitle are shown.
Item {
    id: track

    // Attached lookups walk up from an item, so the root reads them for the view object.
    readonly property var texts: LocaleScope.texts
    readonly property string lensPlatform: TrackLensScope.platform

    // The item as QML carries it (MediaOpening.variantOf), or nothing.
    property var media
    property string artworkUrl
    property string title
    property string subtitle
    // This row's item is being resolved: it shows the waveform and cannot be tapped.
    property bool resolving: false
    property bool lit: false
    // What a tap runs.
    property var action: null
    // Whether hovering shows the row's ink.
    property alias hoverInk: row.hoverInk
    readonly property bool rowFocused: row.activeFocus

    readonly property var tones: [AppThemeContext.textTheme, AppThemeContext.textMuted, AppThemeContext.textDestructive]

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    activeFocusOnTab: false

    ShownMedia {
        id: shown
        media: track.media
        texts: track.texts
        lensPlatform: track.lensPlatform
    }

    PickRow {
        id: row
        objectName: "trackPickRow"
        width: track.width
        leadingSide: 40
        stacked: true
        muted: false
        lit: track.lit
        title: shown.present ? shown.title : track.title
        subtitle: shown.present ? shown.subtitle : track.subtitle
        titleStyle: shown.present ? track.tones[shown.titleTone].labelLarge : null
        subtitleStyle: shown.present ? track.tones[shown.subtitleTone].labelMedium : null
        action: track.resolving ? null : track.action
        leading: track.resolving ? loader : cover
    }

    WaveformLoader {
        id: loader
        objectName: "trackLoader"
        size: 20
        visible: track.resolving
    }
    AlbumArt {
        id: cover
        objectName: "trackCover"
        visible: !track.resolving
        size: 1
        artworkUrl: shown.present && shown.artworkUrl !== "" ? shown.artworkUrl : track.artworkUrl
        sleeved: shown.present && shown.sleeved
    }
}
