import QtQuick

// Hears the mouse move over its parent. Qt replays a still cursor as a hover each frame while
// the items under it move, so only a change of the cursor's place in the window counts.
HoverHandler {
    id: handler

    signal moved

    property real _lastX: NaN
    property real _lastY: NaN

    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
    onPointChanged: {
        const x = handler.point.scenePosition.x;
        const y = handler.point.scenePosition.y;
        const moved = handler.hovered && !isNaN(handler._lastX) && (x !== handler._lastX || y !== handler._lastY);
        handler._lastX = x;
        handler._lastY = y;
        if (moved)
            handler.moved();
    }
    onHoveredChanged: if (!handler.hovered)
        handler._lastX = NaN
}
