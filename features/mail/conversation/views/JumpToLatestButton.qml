import QtQuick
import Lyrette.Core

// The floating button that slides the thread to its newest letter, with a quiet badge naming
// what waits there: the count of unseen letters, or else the unseen reaction.
Item {
    id: jump

    // Its distance from the bottom edge (Item's own `bottom` is an anchor line); the owner
    // places it 16 px from the end side at that distance.
    property real bottomOffset: 0
    property bool shown: false
    property var onPressed: null
    property int unseen: 0
    property string reaction

    width: button.implicitWidth
    height: button.implicitHeight
    opacity: jump.shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity  {
        NumberAnimation {
            duration: Motion.reduced ? 0 : 200
            easing.type: Easing.OutCubic
        }
    }
    // Its button is the node a screen reader hears, named by its tooltip.
    SkinGlyphButton {
        id: button
        objectName: "jumpButton"
        icon: "keyboard_arrow_down"
        tooltip: LocaleScope.texts.conversationJumpToLatest
        action: jump.shown && typeof jump.onPressed === "function" ? jump.onPressed : null
    }
    StatusBadge {
        objectName: "jumpBadge"
        visible: jump.unseen > 0 || jump.reaction.length > 0
        x: button.width - width / 2 + 8
        y: -height / 2 - 8 + height / 2
        ground: AppThemeContext.colors.surfaceContainerHigh
        // A count wins over a reaction.
        count: jump.unseen
        reaction: jump.unseen > 0 ? "" : jump.reaction
    }
}
