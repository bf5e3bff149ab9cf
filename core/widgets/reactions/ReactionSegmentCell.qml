import QtQuick
import Lyrette.Core

// One reaction segment's content: the reaction's glyph and label, lit while selected or
// previewed, the glyph leaning towards its ready pose while aimed at and not chosen.
Item {
    id: cell

    // The control's state for this segment.
    property bool selected: false
    property bool previewed: false
    property bool focused: false
    property bool hovered: false

    property string reaction
    property string label
    // This segment's reaction is the current one.
    property bool chosen: false
    // The confirmation clock shared by the panel's glyphs.
    property ReactionFeedback feedback: null

    readonly property bool active: cell.previewed || cell.selected
    readonly property bool aimed: cell.previewed || cell.hovered || cell.focused
    readonly property alias preview: preview

    width: parent ? parent.width : row.implicitWidth + 16
    height: parent ? parent.height : row.implicitHeight
    Accessible.ignored: true

    ReactionCellPreview {
        id: preview
        objectName: "preview"
        aimed: cell.aimed
        chosen: cell.chosen
    }

    Row {
        id: row
        objectName: "cellRow"
        anchors.centerIn: parent
        spacing: 6
        // Scaled down to fit within 8 px of padding on each side.
        scale: Math.min(1, Math.max(0, cell.width - 16) / Math.max(1, row.implicitWidth))

        ReactionIcon {
            objectName: "glyph"
            width: 20
            height: 20
            size: 20
            anchors.verticalCenter: parent.verticalCenter
            reaction: cell.reaction
            color: cell.active ? AppThemeContext.colors.primary : AppThemeContext.colors.onSurfaceVariant
            animation: preview.value
            feedback: cell.feedback
        }

        Text {
            objectName: "label"
            anchors.verticalCenter: parent.verticalCenter
            text: cell.label
            textFormat: Text.PlainText
            font: cell.active ? ReactionViews.strong(AppThemeContext.textTheme.bodySmall).font : AppThemeContext.textMuted.bodySmall.font
            color: cell.active ? AppThemeContext.textTheme.bodySmall.color : AppThemeContext.textMuted.bodySmall.color
        }
    }
}
