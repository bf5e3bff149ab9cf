import QtQuick
import Halcy
import Lyrette.Core

// The scroll view of a letter list: the conversation's reverse feed growing up from its
// composer, the library's downward feed. The owner names what it holds for assistive
// technology; keyboard focus shows as a ring.
LetterFeedView {
    id: feed

    property string title: ""
    // The parts of the feed that the owner's chrome covers: the ring stays within the rest.
    property real ringTop: 0
    property real ringBottom: 0

    Accessible.role: Accessible.List
    Accessible.name: feed.title
    Accessible.focusable: true

    Rectangle {
        objectName: "focusRing"
        z: 1
        anchors.fill: parent
        anchors.margins: 2
        anchors.topMargin: 2 + feed.ringTop
        anchors.bottomMargin: 2 + feed.ringBottom
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: HalcyFocusHighlight.color
        visible: feed.activeFocus && HalcyFocusHighlight.keyboard
    }
}
