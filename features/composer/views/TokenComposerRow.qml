import QtQuick
import Lyrette.Core
import Lyrette.Composer

// One hint row of the letter editor, by its kind (TokenComposerHints roles): a loading wave, a
// note, the error line with its retry, a track, a person, someone new, a vibe or name
// suggestion, or the replace-track row. A tap takes the hint.
Item {
    id: hint

    required property int index
    required property int kind
    required property string title
    required property string subtitle
    required property string artworkUrl
    required property string avatarUrl
    required property string vibe
    required property bool self
    required property bool chosen
    required property bool busy
    required property bool selectable
    // The model's choice; shown only while the field has focus.
    required property bool lit
    property bool focused: true
    readonly property bool shownLit: hint.lit && hint.focused
    // The last input was the keyboard's: its lit row is the one highlight, hovering shows none.
    property bool keysLight: false
    // Room on each side, where the focus ring is drawn.
    property real inset: 0

    signal tapped

    // HintRow::Kind
    readonly property int loading: 0
    readonly property int note: 1
    readonly property int error: 2
    readonly property int track: 3
    readonly property int person: 4
    readonly property int invite: 5
    readonly property int vibeHint: 6
    readonly property int name: 7
    readonly property int replace: 8

    function take() {
        hint.tapped();
        hints.take(hint.index);
    }

    implicitHeight: loader.item ? loader.item.implicitHeight : 0
    // The focused row's ring stands over its neighbours.
    z: loader.item && (loader.item.activeFocus || loader.item.rowFocused === true) ? 2 : 1
    // A row its list has scrolled wholly out of view is not read out as showing (an item's own
    // opacity says so); it still takes Tab, which scrolls it back.
    readonly property Item list: ListView.view
    readonly property bool inView: !hint.list || (hint.y + hint.height > hint.list.contentY && hint.y < hint.list.contentY + hint.list.height)

    Loader {
        id: loader
        x: hint.inset
        width: hint.width - 2 * hint.inset
        sourceComponent: hint.kind === hint.loading ? loadingRow : hint.kind === hint.note ? noteRow : hint.kind === hint.error ? errorRow : hint.kind === hint.track ? trackRow : pickRow
    }

    Component {
        id: loadingRow
        Item {
            implicitHeight: MusicViews.artSide(1) + 16
            WaveformLoader {
                anchors.centerIn: parent
                size: 20
            }
        }
    }

    Component {
        id: noteRow
        Text {
            objectName: "hintNote"
            padding: 12
            text: hint.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: AppThemeContext.textMuted.bodyMedium.font
            color: AppThemeContext.textMuted.bodyMedium.color
        }
    }

    Component {
        id: errorRow
        Item {
            implicitHeight: line.implicitHeight + 16
            RefusalLine {
                id: line
                x: 12
                y: 8
                message: hint.title
                retry: function () {
                    hints.retry(hint.index);
                }
            }
        }
    }

    Component {
        id: trackRow
        TrackRow {
            objectName: "hintTrack"
            artworkUrl: hint.artworkUrl
            title: hint.title
            subtitle: hint.subtitle
            resolving: hint.busy
            opacity: hint.inView ? 1 : 0
            lit: hint.shownLit
            action: hint.take
            hoverInk: !(hint.keysLight && hint.focused)
        }
    }

    Component {
        id: pickRow
        PickRow {
            objectName: "hintPick"
            title: hint.title
            subtitle: hint.subtitle
            stacked: hint.subtitle !== ""
            muted: hint.kind === hint.invite
            opacity: hint.inView ? 1 : 0
            lit: hint.shownLit
            action: hint.take
            hoverInk: !(hint.keysLight && hint.focused)
            accessibleName: hint.title
            // One button whose selected state is the choice.
            Accessible.selectable: hint.kind === hint.person
            Accessible.selected: hint.chosen
            leading: hint.kind === hint.vibeHint ? vibeGlyph : hint.kind === hint.replace ? replaceGlyph : avatar
            trailing: hint.kind === hint.person && hint.chosen ? check : hint.kind === hint.invite && !hint.shownLit ? more : null

            UserAvatar {
                id: avatar
                visible: hint.kind !== hint.vibeHint && hint.kind !== hint.replace
                size: UserAvatarSize.Compact
                name: hint.kind === hint.invite || hint.self ? "" : hint.kind === hint.name ? hint.subtitle || hint.title : hint.title
                image: hint.avatarUrl
                glyph: hint.kind === hint.invite ? "person_add" : hint.self ? "person" : ""
                outlined: hint.kind === hint.invite
            }
            VibeIcon {
                id: vibeGlyph
                visible: hint.kind === hint.vibeHint
                width: 20
                height: 20
                vibe: hint.vibe
                size: 20
                color: AppThemeContext.colors.surfaceContainer
            }
            IconGlyph {
                id: replaceGlyph
                visible: hint.kind === hint.replace
                name: "swap_horiz"
                size: 20
                color: AppThemeContext.colors.onSurfaceVariant
            }
            IconGlyph {
                id: check
                visible: hint.kind === hint.person && hint.chosen
                name: "check"
                size: 20
                color: AppThemeContext.colors.primary
            }
            IconGlyph {
                id: more
                visible: hint.kind === hint.invite && !hint.shownLit
                name: "chevron_right"
                size: 16
                color: AppThemeContext.colors.onSurfaceVariant
            }
        }
    }
}
