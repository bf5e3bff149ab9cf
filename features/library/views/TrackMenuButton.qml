import QtQuick
import Lyrette.Core
import Lyrette.Library

// A letter's "More" button. Menus come later: until then its entries open as a row of
// buttons under the card, reachable with Tab and named for assistive technology.
Column {
    id: menu

    required property LibraryScreenState screenState
    required property string letterId
    property bool open: false
    // Built anew each time the entries open.
    property var entries: []

    spacing: 4

    function toggle() {
        menu.entries = menu.open ? [] : menu.screenState.trackActions(menu.letterId);
        menu.open = !menu.open;
    }

    GlyphButton {
        objectName: "moreButton"
        anchors.right: parent.right
        icon: "more_horiz"
        tooltip: LocaleScope.texts.cardActionMore
        variant: "ghost"
        iconSize: 20
        action: menu.toggle
        Accessible.description: menu.open ? menu.entries.map(e => e.label).join(", ") : ""
    }
}
