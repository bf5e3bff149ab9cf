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

            // Each row is bound once: a long repeater adds its rows one at a time, and binding
            // every row again on each addition made a list of n rows cost n² bindings.
            property var bound: new Set()

            width: parent.width
            onChildrenChanged: {
                if (box.bound.size > 2 * box.children.length + 8)
                    box.bound = new Set();
                for (let i = 0; i < box.children.length; ++i) {
                    const row = box.children[i];
                    if (!box.bound.has(row)) {
                        box.bound.add(row);
                        row.width = Qt.binding(() => box.width);
                    }
                }
            }
        }
    }
}
