import QtQuick
import Lyrette.Core

// The platform tiles: the logo, the name, an optional subtitle and details line, and an
// optional suffix, in the given order. A press (mouse, Return, Space) reports select.
// `platforms` holds objects with id, name and logoUrl; subtitleOf and detailsOf take one and
// give a text (or nothing); suffix is a component shown at the end, given `platform`.
// With checkedOf (one platform → whether it is the chosen one) the tiles are a single choice
// and read as radio buttons, checked or not.
Column {
    id: tiles

    property var platforms: []
    property var subtitleOf: null
    property var detailsOf: null
    property var checkedOf: null
    property Component suffix: null

    signal select(var platform)

    width: parent ? parent.width : implicitWidth
    spacing: 4

    Repeater {
        model: tiles.platforms

        TappableArea {
            id: tile
            objectName: "platformTile_" + modelData.id
            required property var modelData
            readonly property string subtitle: typeof tiles.subtitleOf === "function" ? (tiles.subtitleOf(tile.modelData) || "") : ""
            readonly property string details: typeof tiles.detailsOf === "function" ? (tiles.detailsOf(tile.modelData) || "") : ""

            width: tiles.width
            radius: 12
            accessibleName: tile.modelData.name
            Accessible.description: [tile.subtitle, tile.details].filter(t => t.length > 0).join(", ")
            Accessible.role: typeof tiles.checkedOf === "function" ? Accessible.RadioButton : Accessible.Button
            Accessible.checkable: typeof tiles.checkedOf === "function"
            Accessible.checked: typeof tiles.checkedOf === "function" && !!tiles.checkedOf(tile.modelData)
            action: function () {
                tiles.select(tile.modelData);
            }

            Item {
                width: tiles.width
                height: Math.max(56, column.implicitHeight + 16)

                PlatformLogo {
                    id: logo
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    platform: tile.modelData
                }

                Column {
                    id: column
                    anchors.left: logo.right
                    anchors.leftMargin: 12
                    anchors.right: trailing.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    Text {
                        width: parent.width
                        text: tile.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppThemeContext.textTheme.bodyLarge.color
                        font: AppThemeContext.textTheme.bodyLarge.font
                    }

                    Text {
                        visible: tile.subtitle.length > 0
                        width: parent.width
                        text: tile.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: AppThemeContext.textMuted.bodySmall.color
                        font: AppThemeContext.textMuted.bodySmall.font
                    }
                }

                Row {
                    id: trailing
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    Text {
                        visible: tile.details.length > 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: tile.details
                        textFormat: Text.PlainText
                        color: AppThemeContext.textMuted.labelMedium.color
                        font: AppThemeContext.textMuted.labelMedium.font
                    }

                    Loader {
                        active: tiles.suffix !== null
                        anchors.verticalCenter: parent.verticalCenter
                        sourceComponent: tiles.suffix
                        property var platform: tile.modelData
                    }
                }
            }
        }
    }
}
