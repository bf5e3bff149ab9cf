import QtQuick
import Lyrette.Core

// A network picture in a fixed square: the placeholder holds the place until the first
// frame, then the picture fades in (at once when it was already decoded); a failure keeps
// the placeholder.
Item {
    id: held

    property string url
    property real side: 40
    property int fit: Image.PreserveAspectCrop
    property Component placeholder: null
    // Above 0, the picture is clipped to a rounded rectangle of this corner radius.
    property real radius: 0
    // Image.Null, Loading, Ready or Error of the picture.
    readonly property int status: held._picture.status

    readonly property Item _picture: held.radius > 0 ? rounded : picture

    property bool _sawLoading: false

    implicitWidth: side
    implicitHeight: side

    Loader {
        id: placeholderBox
        objectName: "heldPlaceholder"
        width: held.side
        height: held.side
        sourceComponent: held.placeholder
        visible: opacity > 0
    }

    SlotImage {
        id: picture
        objectName: "heldPicture"
        url: held.radius > 0 ? "" : held.url
        side: held.side
        width: held.side
        height: held.side
        fillMode: held.fit
        opacity: 0
        visible: opacity > 0

        onStatusChanged: held._follow()
    }

    RoundSlotImage {
        id: rounded
        objectName: "heldRoundPicture"
        url: held.radius > 0 ? held.url : ""
        side: held.side
        width: held.side
        height: held.side
        radius: held.radius
        contain: held.fit === Image.PreserveAspectFit
        opacity: 0
        visible: opacity > 0

        onStatusChanged: held._follow()
    }

    ParallelAnimation {
        id: fadeIn
        NumberAnimation {
            target: held._picture
            property: "opacity"
            to: 1
            duration: Motion.reduced ? 0 : 150
            easing.type: Easing.OutCubic
        }
        NumberAnimation {
            target: placeholderBox
            property: "opacity"
            to: 0
            duration: Motion.reduced ? 0 : 150
            easing.type: Easing.InCubic
        }
    }

    function _follow() {
        const shown = held._picture;
        if (shown.status === Image.Loading) {
            held._sawLoading = true;
        } else if (shown.status === Image.Ready) {
            if (held._sawLoading) {
                fadeIn.restart();
            } else {
                // Decoded already: no frame of placeholder.
                shown.opacity = 1;
                placeholderBox.opacity = 0;
            }
            held._sawLoading = false;
        }
        if (shown.status !== Image.Ready) {
            fadeIn.stop();
            shown.opacity = 0;
            placeholderBox.opacity = 1;
        }
    }

    Component.onCompleted: held._follow()
}
