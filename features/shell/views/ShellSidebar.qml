import QtQuick
import Lyrette.Core
import Lyrette.Shell

// The sidebar of wide windows: the send entry on top, then library and mail, and profile at
// the bottom.
Rectangle {
    id: panel
    objectName: "ShellSidebar"

    property BottomBarStateController controller
    property ShellTabNews news
    // Send runs the shell's compose command, as Ctrl+N does.
    property ShellCommands commands

    readonly property var icons: ["library_music", "mail", "person"]
    readonly property var labels: [LocaleScope.texts.navLibrary, LocaleScope.texts.navMailSpace, LocaleScope.texts.navProfile]
    readonly property int selectedIndex: panel.controller ? panel.controller.tabIndex : 0

    // The sidebar was hidden while one of its entries held the focus (which a hidden item keeps):
    // the tab's index, -1 for send.
    signal focusHidden(int index)

    onVisibleChanged: {
        if (panel.visible)
            return;
        if (send.activeFocus)
            panel.focusHidden(-1);
        for (let i = 0; i < tabs.count; ++i) {
            if (tabs.itemAt(i).activeFocus)
                panel.focusHidden(i);
        }
        if (profile.activeFocus)
            panel.focusHidden(2);
    }

    color: AppThemeContext.colors.surfaceContainerLow
    Accessible.role: Accessible.PageTabList
    Accessible.name: LocaleScope.texts.navSections

    // Beneath the entries: the send entry may stand in the title strip.
    WindowDragRegion {
    }

    Hairline {
        anchors.right: parent.right
        vertical: true
    }

    // The entries rise into the title strip's line unless caption buttons stand over the sidebar.
    readonly property bool buttonsOver: WindowChromeScope.chrome.leading > 0 || WindowChromeScope.chrome.trailing > 0

    Column {
        id: top
        objectName: "sidebarEntries"
        x: 8
        y: (panel.buttonsOver ? WindowChromeScope.contentTop : WindowChromeScope.lineTop) + 8
        width: panel.width - 16
        spacing: 0

        ShellTabEntry {
            id: send
            objectName: "sidebarSend"
            width: top.width
            fullWidth: top.width
            sidebar: true
            accent: true
            icon: "send"
            label: LocaleScope.texts.navSend
            command: panel.visible ? "compose" : ""
            onActivated: if (panel.commands)
                panel.commands.run("compose")
        }

        Item {
            width: 1
            height: 8
        }

        Repeater {
            id: tabs
            model: 2

            ShellTabEntry {
                required property int index
                objectName: "sidebarItem" + index
                // Anchored rather than bound: Qt 6.4 leaks a width binding on a repeated entry.
                // The entry outlives its column for a moment when the shell goes.
                anchors.left: parent ? parent.left : undefined
                anchors.right: parent ? parent.right : undefined
                fullWidth: top.width
                sidebar: true
                icon: panel.icons[index]
                label: panel.labels[index]
                selected: panel.selectedIndex === index
                unreadCount: panel.news ? panel.news.tabs[index].unreadCount : 0
                hasNews: panel.news ? panel.news.tabs[index].hasNews : false
                newsText: panel.news ? panel.news.tabs[index].newsText : ""
                command: panel.visible ? ["library", "mail"][index] : ""
                onActivated: panel.controller.tapIndex(index)
            }
        }
    }

    ShellTabEntry {
        id: profile
        objectName: "sidebarItem2"
        x: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        width: panel.width - 16
        fullWidth: width
        sidebar: true
        icon: panel.icons[2]
        label: panel.labels[2]
        selected: panel.selectedIndex === 2
        command: panel.visible ? "profile" : ""
        unreadCount: 0
        hasNews: false
        onActivated: panel.controller.tapIndex(2)
    }
}
