import QtQuick
import Lyrette.Core
import Lyrette.Shell

// One entry of the tab bar or the sidebar: the tab's glyph with its news and its label,
// selected when its tab is; a tap calls `activated`.
TappableArea {
    id: entry

    property string icon
    property string label
    property bool selected: false
    property int unreadCount: 0
    property bool hasNews: false
    // The accessible value: the unread letters, else "something new", else empty.
    property string newsText
    // In the sidebar: glyph and label side by side, the full width.
    property bool sidebar: false
    // The sidebar's entries span it.
    property real fullWidth: 0
    // The send entry: filled with the primary colour, never selected.
    property bool accent: false
    // The shell command whose key hint the glyph wears; empty for none.
    property string command
    signal activated

    readonly property color tone: entry.accent ? AppThemeContext.colors.onPrimary : entry.selected ? AppThemeContext.colors.onSurface : AppThemeContext.colors.onSurfaceVariant
    readonly property color labelTone: entry.accent ? AppThemeContext.colors.onPrimary : entry.selected ? AppThemeContext.textTheme.labelLarge.color : AppThemeContext.textMuted.labelLarge.color

    radius: entry.sidebar ? 12 : 9999
    accessibleName: entry.label
    action: function () {
        entry.activated();
    }
    Accessible.role: entry.accent ? Accessible.Button : Accessible.PageTab
    Accessible.description: entry.newsText
    Accessible.selected: entry.selected
    Accessible.selectable: !entry.accent

    Item {
        width: entry.sidebar ? entry.fullWidth : Math.max(64, labelText.implicitWidth + 16)
        height: entry.sidebar ? AppThemeContext.tapZone : 52

        Rectangle {
            objectName: "entryGround"
            anchors.fill: parent
            radius: entry.sidebar ? 12 : height / 2
            color: entry.accent ? AppThemeContext.colors.primary : AppThemeContext.selected(AppThemeContext.colors.surfaceContainerLowest)
            visible: entry.accent || entry.selected
        }

        KeyHintGlyph {
            x: entry.sidebar ? 14 : (parent.width - width) / 2
            y: entry.sidebar ? (parent.height - height) / 2 : 7
            command: entry.command

            TabGlyph {
                icon: entry.icon
                iconColor: entry.tone
                count: entry.unreadCount
                hasNew: entry.hasNews
            }
        }

        Text {
            id: labelText
            x: entry.sidebar ? 48 : (parent.width - width) / 2
            y: entry.sidebar ? (parent.height - height) / 2 : 30
            width: entry.sidebar ? parent.width - 56 : implicitWidth
            text: entry.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: entry.labelTone
            font: entry.sidebar ? AppThemeContext.textTheme.labelLarge.font : AppThemeContext.textTheme.labelSmall.font
        }
    }
}
