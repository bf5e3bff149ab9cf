import QtQuick
import Lyrette.Core
import Lyrette.Shell

// Where a link dragged over the window would land: a floating card near the bottom of the drop
// target. The card lives on the window's top layer, above sheets; in place the slot is empty.
// It only shows: the drop itself goes through the window's drop area to the link intake.
DropSlotState {
    id: slot
    objectName: "dropSlot"

    entry: Item {
        id: layer
        objectName: "dropSlotLayer"

        readonly property DropSlotModel model: slot.model

        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        // Every pointer goes through.
        enabled: false

        Item {
            x: layer.model.area.x
            y: layer.model.area.y
            width: layer.model.area.width
            height: layer.model.area.height

            FloatingAppear {
                objectName: "dropSlotAppear"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                visible: layer.model.hasLanding
                shown: layer.model.shown

                DropSlip {
                    maximumWidth: Math.min(560, layer.model.area.width)
                    caption: layer.model.caption
                    letterTo: layer.model.letterTo
                    landed: layer.model.landed
                }
            }
        }
    }
}
