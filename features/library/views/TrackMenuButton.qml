import QtQuick
import Lyrette.Core
import Lyrette.Library

// A letter's "More" button: a tap, Space or Return opens the letter's actions (open in, reply,
// forward, archive, report, try again) as a menu growing out of the button; a chosen action runs
// once the menu has closed.
ContextActionsSource {
    id: menu

    required property LibraryScreenState screenState
    required property string letterId

    objectName: "moreButton"
    width: 40
    height: 40
    focusable: true
    // Named by its letter's title (its description), so that the cards' buttons differ.
    label: menu.description ? LocaleScope.texts.cardActionMore + ": " + menu.description : LocaleScope.texts.cardActionMore
    actions: function () {
        return menu.screenState.cardActions(menu.letterId);
    }

    IconGlyph {
        anchors.centerIn: parent
        name: "more_horiz"
        size: 20
        color: AppThemeContext.colors.onSurfaceVariant
    }
}
