import QtQuick
import Lyrette.Core
import Lyrette.Mail
import Lyrette.Shell

// The root view of the mail space: the mail list inside the mail tab's visit boundary, told of
// its space's requests (a reselected tab scrolls it to the top, refresh, search).
VisitBoundary {
    id: root

    // The mail space's navigator, kept while a conversation covers this page and takes it out
    // of the tree: the space's requests still reach the list then.
    property SpaceNavigator navigator: null
    readonly property SpaceNavigator found: ShellSpacesScope.spaces ? ShellSpacesScope.spaces.mail : null

    onFoundChanged: if (root.found)
        root.navigator = root.found
    Component.onCompleted: if (root.found)
        root.navigator = root.found
    tab: 1
    // Where the keyboard lands on the page.
    readonly property Item mainControl: list.mainControl
    Accessible.role: Accessible.Pane
    Accessible.name: LocaleScope.texts.navMailSpace
    onVisit: list.beginVisit()
    onResumeHidden: list.resumeHidden()

    SpaceRoot {
        navigator: root.navigator
        onRootReselected: list.scrollToTop()
        onRefreshRequested: list.refreshRequested()
        onSearchRequested: list.searchRequested()
    }

    MailListPage {
        id: list
        anchors.fill: parent
        focus: true
        bottomPadding: root.ShellSpacesScope.bottomPadding
        shellPort: MailSpacePort {
        }
    }
}
