import QtQuick
import Lyrette.Core
import Lyrette.Reads
import Lyrette.Library
import Lyrette.Mail
import Lyrette.Invites
import Lyrette.Shell

// The signed-in application: the three tab spaces (all mounted, the selected one shown), the
// sidebar on wide windows or the floating tab bar on narrow ones, and the shell-wide scopes.
// The keyboard commands surround it all.
ShellKeyCommands {
    id: shell
    objectName: "shellScreen"
    commands: keyState.commands

    // The ShellTab to start on and the pages to open in its space, from the shell page.
    property var tab
    property var stack
    readonly property ShellState shellState: owned
    // Until its frame has sized it (anchors settle once the whole tree is made), the shell goes
    // by its window, so that a wide start never shows the floating bar sliding away.
    readonly property real sizedWidth: shell.width > 0 || !shell.Window.window ? shell.width : shell.Window.width
    readonly property bool wide: owned.isWide(shell.sizedWidth)
    readonly property int selectedIndex: owned.bottomBar.tabIndex
    // Whether the window has drawn the start's first content (its rows).
    WindowFirstContent {
        id: firstContent
    }

    Accessible.role: Accessible.Pane

    ShellState {
        id: owned
        tab: shell.tab
        stack: shell.stack
    }

    // The key hints of the tab bar, the sidebar and the search fields.
    KeyHintsScope {
        id: hintsScope
        objectName: "keyHintsScope"
        anchors.fill: parent

        BottomBarScope {
            objectName: "bottomBarScope"
            anchors.fill: parent
            controller: owned.bottomBar

            ShellSpacesScope {
                objectName: "shellSpacesScope"
                anchors.fill: parent
                spaces: owned.spaces
                bottomPadding: owned.spacesBottomPadding(shell.wide, 0)
                // The floating tab bar: the focus stays clear of it.
                FocusReveal.bottomInset: owned.spacesBottomPadding(shell.wide, 0)

                ReadMarksScope {
                    anchors.fill: parent

                    LibraryScope {
                        anchors.fill: parent

                        MailScope {
                            anchors.fill: parent

                            InvitesScope {
                                anchors.fill: parent

                                // The accept flow's ports for the invites scope.
                                InviteAcceptPorts {
                                }

                                // The intake handlers, in chain order; they show nothing.
                                InviteLinkHandler {
                                }
                                HomeShortcutHandler {
                                }
                                SharedTextHandler {
                                }
                                DroppedTextHandler {
                                }
                                PushTapHandler {
                                }

                                // The back-to-library rule around the shell's interface.
                                ShellBackRule {
                                    id: backRule
                                    objectName: "shellBackRule"
                                    anchors.fill: parent
                                    shell: owned
                                    focus: true

                                    ShellTabNews {
                                        id: news
                                        context: backRule
                                    }

                                    ShellKeyState {
                                        id: keyState
                                        hints: hintsScope.hints
                                    }

                                    // The page behind the layers.
                                    Rectangle {
                                        anchors.fill: parent
                                        color: AppThemeContext.colors.background
                                    }

                                    // The sidebar and the content each see only the caption buttons over
                                    // them: a title strip keeps clear of the buttons above it alone.
                                    WindowChromeScope {
                                        objectName: "sidebarPane"
                                        ownPane: true
                                        width: sidebar.width
                                        height: parent.height

                                        ShellSidebar {
                                            id: sidebar
                                            objectName: "shellSidebar"
                                            visible: shell.wide
                                            width: shell.wide ? 220 : 0
                                            height: parent.height
                                            controller: owned.bottomBar
                                            news: news
                                            commands: shell.commands
                                            // Narrowed while it held the focus: the same place in the floating bar.
                                            onFocusHidden: index => Qt.callLater(() => {
                                                        if (floatingBarPlace.item)
                                                            floatingBarPlace.item.takeFocus(index);
                                                    })
                                        }
                                    }

                                    WindowChromeScope {
                                        objectName: "contentPane"
                                        ownPane: true
                                        x: sidebar.width
                                        width: parent.width - sidebar.width
                                        height: parent.height

                                        ContentAreaScope {
                                            id: content
                                            objectName: "shellContentArea"
                                            anchors.fill: parent
                                            areaWidth: width
                                            desktop: true

                                            LibraryScreen {
                                                anchors.fill: parent
                                                visible: shell.selectedIndex === 0
                                                focus: visible
                                            }

                                            MailScreen {
                                                anchors.fill: parent
                                                visible: shell.selectedIndex === 1
                                                focus: visible
                                            }

                                            ProfileScreen {
                                                anchors.fill: parent
                                                visible: shell.selectedIndex === 2
                                                focus: visible
                                            }
                                        }
                                    }

                                    // A wide start draws its first rows without the floating bar,
                                    // and makes it after them (or once the window narrows).
                                    Loader {
                                        id: floatingBarPlace
                                        // Placed here and sized by its width only: the bar keeps its own height.
                                        x: 16
                                        width: parent.width - 32
                                        y: parent.height - height - owned.floatingBarBottom(0)
                                        active: !shell.wide || firstContent.shown
                                        // Named apart: inside the bar, "news" is its own property.
                                        readonly property ShellTabNews tabNews: news
                                        sourceComponent: Component {
                                            ShellTabBar {
                                                objectName: "shellTabBar"
                                                bottomInset: owned.floatingBarBottom(0)
                                                shown: !shell.wide
                                                controller: owned.bottomBar
                                                news: floatingBarPlace.tabNews
                                                commands: shell.commands
                                                backdrop: content
                                            }
                                        }
                                    }

                                    // The last layer: where a dragged link would land.
                                    DropSlot {
                                        anchors.fill: parent
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
