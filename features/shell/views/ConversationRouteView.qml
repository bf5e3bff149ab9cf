import QtQuick
import Lyrette.Core
import Lyrette.Mail
import Lyrette.Shell

// The page of the conversation route: the conversation screen inside the mail tab's visit
// boundary, handed the shell's ports and the route's reply context.
VisitBoundary {
    id: boundary

    // The route's arguments.
    property var correspondent
    property var reply

    tab: 1
    // Where the keyboard lands on the page.
    readonly property Item mainControl: conversation.mainControl
    onVisit: conversation.screenState.beginVisit()
    onLeave: conversation.screenState.endVisit()

    ConversationScreen {
        id: conversation
        anchors.fill: parent
        focus: true
        correspondent: boundary.correspondent
        visiting: boundary.visiting
        // The floating tab bar stays over the space's pages.
        bottomChrome: boundary.ShellSpacesScope.bottomPadding
    }

    ConversationShellPorts {
        screen: conversation.screenState
        reply: boundary.reply
    }
}
