import QtQuick
import Lyrette.Core

// A remote picture decoded only as large as the square slot it fills on this screen, through
// the app's image loader. An empty url loads nothing.
Image {
    id: slot

    property string url
    // The slot's side in logical pixels.
    property real side: Math.max(width, height)

    source: SlotImages.source(slot.url, slot.side, Screen.devicePixelRatio)
    fillMode: Image.PreserveAspectCrop
    smooth: true
    Accessible.ignored: true
}
