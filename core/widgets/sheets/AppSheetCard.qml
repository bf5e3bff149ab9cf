import QtQuick
import Halcy.Liquid
import Lyrette.Core

// The card every sheet stands on: the container colour, a 24 px rounded shape with an
// outline-variant edge, the content clipped to it. Liquid glass on the card refracts the card.
Item {
    id: card

    default property alias content: body.data
    property alias color: face.color
    property alias radius: face.radius
    property alias border: face.border

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height
    clip: true

    Rectangle {
        id: face
        anchors.fill: parent
        radius: 24
        color: AppThemeContext.colors.surfaceContainer
        border.width: 1
        border.color: AppThemeContext.colors.outlineVariant
    }

    GlassPlane {
        anchors.fill: parent
        backdrop: face

        Item {
            id: body
            anchors.fill: parent
        }
    }
}
