import QtQuick

// Free-form content in the place of a row of a tile group.
Item {
    id: block

    default property alias content: slot.data

    implicitHeight: slot.childrenRect.height + 24

    Item {
        id: slot
        x: 16
        y: 12
        width: block.width - 32
        onChildrenChanged: {
            for (let i = 0; i < slot.children.length; ++i)
                slot.children[i].width = Qt.binding(() => slot.width);
        }
    }
}
