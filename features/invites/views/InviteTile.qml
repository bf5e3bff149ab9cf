import QtQuick
import Lyrette.Core

// One row of the invites cards: a leading glyph, the title with an optional subtitle, an
// optional muted detail and a trailing chevron; the whole row is one button.
TappableArea {
    id: tile

    property string glyph
    property string title
    property string subtitle
    property string detail

    width: parent ? parent.width : implicitWidth
    radius: 12
    accessibleName: tile.subtitle !== "" ? tile.title + ", " + tile.subtitle : tile.detail !== "" ? tile.title + ", " + tile.detail : tile.title

    Item {
        width: tile.width
        height: Math.max(AppThemeContext.tapZone, texts.implicitHeight + 16)

        IconGlyph {
            id: lead
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            name: tile.glyph
            size: 20
            color: AppThemeContext.colors.onSurfaceVariant
        }

        Column {
            id: texts
            x: lead.x + lead.width + 12
            width: detailText.x - x - 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                width: parent.width
                text: tile.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppThemeContext.textTheme.bodyMedium.color
                font: AppThemeContext.textTheme.bodyMedium.font
                Accessible.ignored: true
            }

            Text {
                visible: tile.subtitle !== ""
                width: parent.width
                text: tile.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppThemeContext.textMuted.bodySmall.color
                font: AppThemeContext.textMuted.bodySmall.font
                Accessible.ignored: true
            }
        }

        Text {
            id: detailText
            anchors.right: chevron.left
            anchors.rightMargin: tile.detail !== "" ? 8 : 0
            anchors.verticalCenter: parent.verticalCenter
            width: tile.detail !== "" ? implicitWidth : 0
            text: tile.detail
            textFormat: Text.PlainText
            color: AppThemeContext.textMuted.bodyMedium.color
            font: AppThemeContext.textMuted.bodyMedium.font
            Accessible.ignored: true
        }

        IconGlyph {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            size: 20
            color: AppThemeContext.colors.onSurfaceVariant
        }
    }
}
