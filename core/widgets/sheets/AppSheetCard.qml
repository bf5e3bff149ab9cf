import QtQuick
import Lyrette.Core

// The card every sheet stands on: the container colour, a 24 px rounded shape with an
// outline-variant edge, the content clipped to it.
Rectangle {
    id: card

    default property alias content: body.data

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height
    radius: 24
    color: AppThemeContext.colors.surfaceContainer
    border.width: 1
    border.color: AppThemeContext.colors.outlineVariant
    clip: true

    Item {
        id: body
        anchors.fill: parent
    }
}
