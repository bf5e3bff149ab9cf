import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The scrolling body of a settings page: the heading, then the children in a centred column
// at most 640 wide with at least 16 on each side, and air below.
Flickable {
    id: body

    default property alias children_: column.data
    readonly property real sideInset: SettingsMetrics.sideInset(body.width)

    anchors.fill: parent
    contentWidth: width
    contentHeight: heading.height + column.implicitHeight + 32  // the scroll scaffold's bottom air
    boundsBehavior: Flickable.DragOverBounds
    flickableDirection: Flickable.VerticalFlick
    clip: true

    SettingsPageHeading {
        id: heading
        inset: body.sideInset
    }

    Column {
        id: column
        anchors.top: heading.bottom
        x: body.sideInset
        width: body.width - 2 * body.sideInset
        onChildrenChanged: {
            for (let i = 0; i < column.children.length; ++i)
                column.children[i].width = Qt.binding(() => column.width);
        }
    }
}
