import QtQuick
import Lyrette.Core
import Lyrette.Mail
import Lyrette.Shell

// The root view of the mail space: the mail list inside the mail tab's visit boundary, told of
// its space's requests (a reselected tab scrolls it to the top, refresh, search).
VisitBoundary {
    id: root

    tab: 1
    Accessible.role: Accessible.Pane
    Accessible.name: LocaleScope.texts.navMailSpace
    onVisit: list.beginVisit()
    onResumeHidden: list.resumeHidden()

    SpaceRoot {
        navigator: ShellSpacesScope.spaces ? ShellSpacesScope.spaces.mail : null
        onRootReselected: list.scrollToTop()
        onRefreshRequested: list.refreshRequested()
        onSearchRequested: list.searchRequested()
    }

    MailListPage {
        id: list
        anchors.fill: parent
        focus: true
        bottomPadding: root.ShellSpacesScope.bottomPadding
        shellPort: MailSpacePort {}
    }
}
