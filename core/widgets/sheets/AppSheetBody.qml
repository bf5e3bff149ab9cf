import QtQuick
import Lyrette.Core

// The column of a sheet's content, stretched to the card's width; its height follows the
// content over 500 ms. Scrolling, it scrolls when the content is taller than the card.
Item {
    id: sheetBody

    property real padding: 24
    property real bottomPadding: sheetBody.padding
    property bool scrolling: false
    property real maximumHeight: Infinity
    default property alias content: column.data

    implicitWidth: parent ? parent.width : column.implicitWidth + 2 * sheetBody.padding
    implicitHeight: Math.min(sheetBody.maximumHeight, column.implicitHeight + sheetBody.padding + sheetBody.bottomPadding)
    width: implicitWidth
    height: implicitHeight

    Behavior on implicitHeight  {
        NumberAnimation {
            duration: Motion.reduced ? 0 : 500
            easing.type: Easing.OutCubic
        }
    }

    Flickable {
        anchors.fill: parent
        interactive: sheetBody.scrolling && contentHeight > height
        contentHeight: column.implicitHeight + sheetBody.padding + sheetBody.bottomPadding
        clip: sheetBody.scrolling

        Column {
            id: column
            x: sheetBody.padding
            y: sheetBody.padding
            width: sheetBody.width - 2 * sheetBody.padding
            spacing: 0
        }
    }
}
