import QtQuick
import Lyrette.Core

// Rows that belong together: an optional section label above a rounded tile group. Groups
// stand 24 apart.
Column {
    id: group

    property string label
    default property alias tiles: box.data

    width: parent ? parent.width : 0
    spacing: 8
    bottomPadding: 24

    SectionLabel {
        visible: group.label !== ""
        label: group.label
        leftPadding: 16
    }

    Rectangle {
        width: group.width
        height: box.implicitHeight
        radius: 16
        color: AppThemeContext.colors.surfaceContainer

        Column {
            id: box
            width: parent.width
            onChildrenChanged: {
                for (let i = 0; i < box.children.length; ++i)
                    box.children[i].width = Qt.binding(() => box.width);
            }
        }
    }
}
