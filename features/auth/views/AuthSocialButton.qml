import QtQuick
import Lyrette.Core

// A provider's sign-in button: the mark and the label on a fixed light ground that does not
// follow the theme. Without pressAction it is disabled (no tap, no focus, the arrow pointer); its
// look stays the same. Hover, press and focus show through the brand light under it.
TappableArea {
    id: button

    property var pressAction: null
    property Component icon: null
    property string label

    radius: 12
    action: button.pressAction
    accessibleName: button.label
    implicitWidth: face.implicitWidth

    Rectangle {
        id: face
        objectName: "socialFace"
        width: button.width
        height: Math.max(AppThemeContext.tapZone + 8, content.implicitHeight + 16)
        implicitWidth: content.implicitWidth + 32
        radius: 12
        color: "#E8E8E8"
        clip: true
        antialiasing: true

        // The mark and the label as one centred row, as wide as it needs; the label gives way.
        Item {
            id: content
            readonly property real room: face.width - 32 - mark.width - 12
            anchors.centerIn: parent
            width: mark.width + 12 + caption.width
            height: Math.max(mark.height, caption.height)
            implicitWidth: mark.width + 12 + caption.implicitWidth
            implicitHeight: Math.max(mark.height, caption.implicitHeight)

            Loader {
                id: mark
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: button.icon
            }

            Text {
                id: caption
                objectName: "socialLabel"
                x: mark.width + 12
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, Math.min(caption.implicitWidth, content.room))
                text: button.label
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: "#0A0A0A"
                font.family: AppThemeContext.textTheme.bodyLarge.font.family
                font.pixelSize: AppThemeContext.textTheme.bodyLarge.font.pixelSize
                font.weight: Math.min(Font.Black, AppThemeContext.textTheme.bodyLarge.font.weight + 100)
            }
        }
    }
}
