import QtQuick
import Lyrette.Core

// The scroll view of a letter list: the conversation's reverse feed growing up from its
// composer, the library's downward feed. The owner names what it holds for assistive
// technology; keyboard focus shows as a ring.
LetterFeedView {
    id: feed

    property string title: ""

    Accessible.role: Accessible.List
    Accessible.name: feed.title
    Accessible.focusable: true

    Rectangle {
        objectName: "focusRing"
        z: 1
        anchors.fill: parent
        anchors.margins: 2
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: AppThemeContext.colors.primary
        visible: feed.activeFocus
    }
}
