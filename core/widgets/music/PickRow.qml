import QtQuick
import Lyrette.Core

// A compact selectable row: the leading view centred in its square, the title and subtitle
// (stacked, or on one line two spaces apart), the key cap while the keyboard would pick it,
// then the trailing icon.
TappableArea {
    id: row

    property Item leading
    property real leadingSide: 40
    property string title
    property string subtitle
    property bool stacked: false
    property Item trailing
    property bool lit: false
    property bool muted: false
    // AppTextStyle overrides; null keeps the row's own.
    property var titleStyle: null
    property var subtitleStyle: null

    readonly property var shownTitleStyle: row.titleStyle ? row.titleStyle : (row.muted ? AppThemeContext.textMuted.labelLarge : AppThemeContext.textTheme.labelLarge)
    readonly property var shownSubtitleStyle: row.subtitleStyle ? row.subtitleStyle : AppThemeContext.textMuted.labelMedium

    radius: 20
    accessibleName: row.subtitle === "" ? row.title : row.title + ", " + row.subtitle
    implicitWidth: 240

    Item {
        id: body
        width: row.width
        height: Math.max(row.leadingSide, texts.height) + 16

        Rectangle {
            objectName: "litGround"
            anchors.fill: parent
            visible: row.lit
            radius: 20
            color: MusicViews.groundOf(AppThemeContext.colors, true)
        }

        Item {
            id: leadingBox
            objectName: "leadingBox"
            x: 4
            y: (body.height - height) / 2
            width: row.leadingSide
            height: row.leadingSide
        }

        Column {
            id: texts
            x: leadingBox.x + leadingBox.width + 12
            y: (body.height - height) / 2
            width: Math.max(0, body.width - x - 4 - (row.lit ? key.width + 8 : 0) - (row.trailing ? row.trailing.width + 8 : 0))
            spacing: 2

            Text {
                objectName: "pickTitle"
                width: parent.width
                text: row.stacked || row.subtitle === "" ? row.title : row.title + "  "
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: row.shownTitleStyle.font
                color: row.shownTitleStyle.color
                visible: row.stacked || row.subtitle === ""
            }

            // One line: the title, two spaces, the subtitle in its own style.
            Row {
                visible: !row.stacked && row.subtitle !== ""
                width: parent.width

                Text {
                    id: inlineTitle
                    objectName: "pickInlineTitle"
                    width: Math.min(implicitWidth, parent.width)
                    text: row.title + "  "
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: row.shownTitleStyle.font
                    color: row.shownTitleStyle.color
                }
                Text {
                    objectName: "pickInlineSubtitle"
                    width: Math.max(0, parent.width - inlineTitle.width)
                    anchors.baseline: inlineTitle.baseline
                    text: row.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: row.shownSubtitleStyle.font
                    color: row.shownSubtitleStyle.color
                }
            }

            Text {
                objectName: "pickSubtitle"
                visible: row.stacked && row.subtitle !== ""
                width: parent.width
                text: row.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: row.shownSubtitleStyle.font
                color: row.shownSubtitleStyle.color
            }
        }

        KeyCap {
            id: key
            objectName: "pickKey"
            visible: row.lit
            glyph: "keyboard_return"
            x: body.width - 4 - width - (row.trailing ? row.trailing.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
        }

        Item {
            id: trailingBox
            x: body.width - 4 - width
            width: row.trailing ? row.trailing.width : 0
            height: row.trailing ? row.trailing.height : 0
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Binding {
        when: row.leading !== null
        target: row.leading
        property: "parent"
        value: leadingBox
    }
    Binding {
        when: row.leading !== null
        target: row.leading
        property: "x"
        value: Math.round((row.leadingSide - (row.leading ? row.leading.width : 0)) / 2)
    }
    Binding {
        when: row.leading !== null
        target: row.leading
        property: "y"
        value: Math.round((row.leadingSide - (row.leading ? row.leading.height : 0)) / 2)
    }
    Binding {
        when: row.trailing !== null
        target: row.trailing
        property: "parent"
        value: trailingBox
    }
}
