import QtQuick
import Lyrette.Core

// Heads a group of letters: the section's label, then a hairline over the rest of the width.
ContentColumn {
    id: header

    property string label

    implicitHeight: row.height + 28
    Accessible.role: Accessible.Heading
    Accessible.name: header.label

    Item {
        id: row
        y: 20
        width: parent.width
        height: label.implicitHeight

        SectionLabel {
            id: label
            objectName: "sectionLabel"
            label: header.label
            // The hairline keeps at least a pixel while any width is left.
            width: Math.min(implicitWidth, Math.max(0, row.width - 13))
            elide: Text.ElideRight
            Accessible.ignored: true
        }

        Hairline {
            objectName: "sectionHairline"
            x: label.width + 12
            width: Math.max(0, row.width - x)
            anchors.verticalCenter: label.verticalCenter
        }
    }
}
