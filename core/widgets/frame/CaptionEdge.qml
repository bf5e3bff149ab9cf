import QtQuick
import Lyrette.Core

// One end's caption buttons in a row of its natural width: the field on the window's side,
// the buttons in order with the edge's gap between neighbours.
Row {
    id: edgeRow

    property var edge
    property bool leadingEnd
    property bool maximized
    // WindowChromeEnums.WindowButton of the hovered button, -1 for none
    property int hovered: -1
    property WindowChromeController controller
    property QtObject texts

    readonly property var buttons: edgeRow.edge ? edgeRow.edge.buttons : []

    Item {
        visible: edgeRow.leadingEnd
        width: edgeRow.edge ? edgeRow.edge.field : 0
        height: 1
    }

    Repeater {
        model: edgeRow.buttons

        delegate: Row {
            id: slot
            required property int modelData
            required property int index

            CaptionButton {
                button: slot.modelData
                maximized: edgeRow.maximized
                hostHovered: edgeRow.hovered === slot.modelData
                extent: edgeRow.edge.buttonSize > 0 ? edgeRow.edge.buttonSize : edgeRow.edge.width / edgeRow.buttons.length
                grammar: edgeRow.edge.grammar
                buttonSize: edgeRow.edge.buttonSize
                controller: edgeRow.controller
                texts: edgeRow.texts
            }

            Item {
                width: slot.index < edgeRow.buttons.length - 1 ? edgeRow.edge.gap : 0
                height: 1
            }
        }
    }

    Item {
        visible: !edgeRow.leadingEnd
        width: edgeRow.edge ? edgeRow.edge.field : 0
        height: 1
    }
}
