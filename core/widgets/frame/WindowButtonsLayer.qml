import QtQuick
import Lyrette.Core

// Shows its content with the caption buttons on top, where the host's zone puts them.
Item {
    id: layer

    property var zone
    property WindowChromeController controller
    // The catalogue in force (AppLocalizationsObject), for the buttons' labels.
    property QtObject texts
    default property alias content: body.data

    Item {
        id: body
        anchors.fill: parent
    }

    CaptionEdge {
        objectName: "leadingButtons"
        visible: !!layer.zone && layer.zone.hasLeading && layer.zone.leading.buttons.length > 0
        anchors.left: parent.left
        anchors.top: parent.top
        edge: layer.zone ? layer.zone.leading : null
        leadingEnd: true
        maximized: !!layer.zone && layer.zone.maximized
        hovered: layer.zone ? layer.zone.hovered : -1
        controller: layer.controller
        texts: layer.texts
    }

    CaptionEdge {
        objectName: "trailingButtons"
        visible: !!layer.zone && layer.zone.hasTrailing && layer.zone.trailing.buttons.length > 0
        anchors.right: parent.right
        anchors.top: parent.top
        edge: layer.zone ? layer.zone.trailing : null
        leadingEnd: false
        maximized: !!layer.zone && layer.zone.maximized
        hovered: layer.zone ? layer.zone.hovered : -1
        controller: layer.controller
        texts: layer.texts
    }
}
