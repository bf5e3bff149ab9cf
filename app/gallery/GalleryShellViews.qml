import QtQuick
import Lyrette.Core
import Lyrette.Shell

// The shell: tab bar, sidebar, screen, drop slot and shortcuts sheet, one entry per view
// (GalleryViews.qml says what an entry holds).
QtObject {
    property list<Component> views: [
        Component {
            Item {
                objectName: "ShellTabBar"
                Rectangle {
                    id: tabBarGround
                    anchors.fill: parent
                    color: AppThemeContext.colors.surface
                }
                ShellState {
                    id: tabBarShell
                }
                ShellTabNews {
                    id: tabBarNews
                    Component.onCompleted: showSample(3, 5, false)
                }
                ShellTabBar {
                    x: 16
                    y: parent.height - height - 12
                    width: parent.width - 32
                    controller: tabBarShell.bottomBar
                    news: tabBarNews
                    backdrop: tabBarGround
                }
            }
        },
        Component {
            Item {
                objectName: "ShellSidebar"
                ShellState {
                    id: sidebarShell
                }
                ShellTabNews {
                    id: sidebarNews
                    Component.onCompleted: showSample(0, 0, true)
                }
                ShellSidebar {
                    x: 40
                    width: 220
                    height: parent.height
                    controller: sidebarShell.bottomBar
                    news: sidebarNews
                }
            }
        },
        Component {
            Item {
                objectName: "ShellScreen"
                ShellScreen {
                    anchors.fill: parent
                }
            }
        },
        Component {
            Item {
                objectName: "DropSlot"
                Column {
                    anchors.centerIn: parent
                    spacing: 20
                    DropSlip {
                        caption: "Into a new letter"
                    }
                    DropSlip {
                        caption: "Into a letter to"
                        letterTo: "Maya Lindqvist-Okonkwo of the Night Drive listening club"
                        maximumWidth: 360
                    }
                }
            }
        },
        Component {
            Item {
                objectName: "ShortcutsSheetBody"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 400
                    height: Math.min(parent.height - 8, shortcuts.implicitHeight)
                    ShortcutsSheetBody {
                        id: shortcuts
                    }
                }
            }
        }
    ]
}
