import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The frame of every profile page: the page's title (shown by the body's heading, in the title
// strip), the back button on narrow content areas or when asked for, and the page's body.
ScrollScaffold {
    id: page

    // The headings below look for this.
    readonly property bool isSettingsPageScope: true
    property string title
    property bool hasBack: false
    // The body's view name ("AppearanceContent"); `bodyView` wins when given.
    property string content
    property Component bodyView: null
    // Pops the page; the shell gives it.
    property var backAction: null
    // The profile space's navigator and the shortcuts sheet, for pages that open others; the
    // shell gives them.
    property var navigator: null
    property var openShortcuts: null
    // The package whose licences the page shows, on the licence text page.
    property var license: null
    readonly property bool showsBack: SettingsMetrics.showsBack(page.hasBack, ContentAreaScope.masterDetail)

    objectName: "settingsDetailPage"
    keyboardRoom: 0
    embedded: ContentAreaScope.masterDetail
    leading: page.showsBack ? backButton : null

    Accessible.role: Accessible.Pane
    Accessible.name: page.title

    SettingsContents {
        id: contents
    }

    Loader {
        id: bodyLoader
        anchors.fill: parent
        sourceComponent: page.bodyView !== null ? page.bodyView : contents.of(page.content)
    }

    Component {
        id: backButton
        ScreenHeaderBackButton {
            backAction: page.backAction
        }
    }
}
