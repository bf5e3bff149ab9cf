import QtQuick
import Lyrette.Core

// Makes the top 56 pixels of its stack a handle for the window: drag to move, double tap to
// maximise or restore, secondary tap for the system menu. Absent while the host handles the
// title strip itself. A control the page places in the strip (marked titleStripControl, such
// as a search pill) keeps its own pointers.
Item {
    id: region
    objectName: "windowDragRegion"

    readonly property var chrome: WindowChromeScope.chrome
    readonly property WindowChromeController controller: WindowChromeScope.controller

    visible: region.chrome.present && !region.chrome.liveTitlebar && region.controller !== null
    enabled: visible
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.top: parent ? parent.top : undefined
    height: 56
    containmentMask: TitleStripMask {
        region: region
    }

    DragHandler {
        target: null
        onActiveChanged: if (active)
            region.controller.startDrag()
    }

    // WithinBounds takes the press for itself, so nothing under the strip sees it; a drag
    // still takes over from it.
    TapHandler {
        acceptedButtons: Qt.LeftButton
        gesturePolicy: TapHandler.WithinBounds
        onDoubleTapped: region.controller.toggleMaximize()
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        gesturePolicy: TapHandler.WithinBounds
        onTapped: region.controller.showSystemMenu()
    }
}
