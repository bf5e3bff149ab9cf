import QtQuick
import Lyrette.Core

// Centres a state block in the free space of a view that stays scrollable, so a pull on the
// empty area still reaches an enclosing pull-to-refresh.
Flickable {
    id: pane

    default property alias block: centre.data

    contentWidth: width
    // The block stands centred in the viewport; overscroll keeps the area pullable.
    contentHeight: height
    boundsBehavior: Flickable.DragAndOvershootBounds
    flickableDirection: Flickable.VerticalFlick
    // Always scrollable, even when the block fits.
    interactive: true

    Item {
        id: centre
        width: pane.width
        height: pane.contentHeight
        onChildrenChanged: pane.centreChildren()
    }

    function centreChildren() {
        for (let i = 0; i < centre.children.length; ++i) {
            const child = centre.children[i];
            child.anchors.centerIn = centre;
            if (child.width === 0)
                child.width = Qt.binding(function () {
                        return centre.width;
                    });
        }
    }
}
