import QtQuick
import Lyrette.Core

// The one-line summary of a filled composer slot: its label, the caller's text view (already
// styled and cut), then the caller's icon.
Item {
    id: line

    property string label
    // The caller's one-line text view; it takes the width between the label and the icon.
    property Item text
    property Item icon

    implicitWidth: label.implicitWidth + 8 + (line.text ? line.text.implicitWidth : 0) + 6 + (line.icon ? line.icon.implicitWidth : 0) + 8
    implicitHeight: Math.max(label.implicitHeight, line.text ? line.text.implicitHeight : 0, line.icon ? line.icon.implicitHeight : 0)

    SectionLabel {
        id: label
        objectName: "slotLabel"
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        label: line.label
    }

    Binding {
        when: line.text !== null
        target: line.text
        property: "parent"
        value: line
    }
    Binding {
        when: line.text !== null
        target: line.text
        property: "x"
        value: label.x + label.width + 8
    }
    Binding {
        when: line.text !== null
        target: line.text
        property: "width"
        value: Math.max(0, line.width - 4 - (line.icon ? line.icon.width + 6 : 0) - (label.x + label.width + 8))
    }
    Binding {
        when: line.text !== null
        target: line.text
        property: "y"
        value: (line.height - (line.text ? line.text.height : 0)) / 2
    }
    Binding {
        when: line.icon !== null
        target: line.icon
        property: "parent"
        value: line
    }
    Binding {
        when: line.icon !== null
        target: line.icon
        property: "x"
        value: line.width - 4 - (line.icon ? line.icon.width : 0)
    }
    Binding {
        when: line.icon !== null
        target: line.icon
        property: "y"
        value: (line.height - (line.icon ? line.icon.height : 0)) / 2
    }
}
