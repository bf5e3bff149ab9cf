import QtQuick
import Lyrette.Core

// A shortcut as plain key caps in the order they are pressed, 4 px apart.
Row {
    id: chord

    property var labels: []

    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: chord.labels.join(" ")

    Repeater {
        model: chord.labels

        KeyCap {
            required property string modelData
            label: modelData
            // A chord that something else reads for (a shortcut's row) keeps its caps quiet too:
            // Qt passes an ignored item's children up to the node around it.
            Accessible.ignored: modelData === "" || chord.Accessible.ignored
        }
    }
}
