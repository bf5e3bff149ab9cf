import QtQuick
import Lyrette.Core

// The platform tiles: the logo, the name, an optional subtitle and details line, and an
// optional suffix, in the given order, each one painted tile. A press (mouse, Return, Space)
// reports select. `platforms` holds objects with id, name and logoUrl; subtitleOf and detailsOf
// take one and give a text (or nothing); suffix is a component shown at the end, made in the
// tile (its `parent.platform`). With checkedOf (one platform → whether it is the chosen one)
// the tiles are a single choice: the chosen one ends with the check glyph, and they read as
// radio buttons, checked or not.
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

        PlatformTile {
            id: tile
            required property var modelData
            objectName: "platformTile_" + tile.modelData.id
            width: tiles.width
            platform: tile.modelData
            platformId: tile.modelData.id
            logoUrl: tile.modelData.logoUrl || ""
            title: tile.modelData.name
            subtitle: typeof tiles.subtitleOf === "function" ? (tiles.subtitleOf(tile.modelData) || "") : ""
            details: typeof tiles.detailsOf === "function" ? (tiles.detailsOf(tile.modelData) || "") : ""
            checkable: typeof tiles.checkedOf === "function"
            checked: tile.checkable && !!tiles.checkedOf(tile.modelData)
            trailing: tiles.suffix
            action: () => tiles.select(tile.modelData)
        }
    }
}
