import QtQuick
import Lyrette.Core
import Lyrette.Profile

// One row of a settings group: an optional leading view or glyph, the title block, an optional
// trailing view or glyph, the selected mark, hover and press ink, and keyboard activation with
// a visible focus ring. The row lays out and paints its texts and glyphs itself.
SettingsRowItem {
    id: tile

    property var action: null
    property bool enabled: true
    property string accessibleName: tile.title
    property string accessibleDescription: tile.subtitle

    function activate() {
        if (tile.active)
            tile.action();
    }

    active: tile.enabled && typeof tile.action === "function"
    activeFocusOnTab: tile.active
    onActivated: tile.activate()

    Accessible.role: tile.active ? Accessible.Button : Accessible.ListItem
    Accessible.name: tile.accessibleName
    Accessible.description: tile.accessibleDescription
    Accessible.selected: tile.selected
    Accessible.selectable: true
    // The role offers the press action; a handler would list it a second time.
    function accessiblePressAction() {
        tile.activate();
    }
}
