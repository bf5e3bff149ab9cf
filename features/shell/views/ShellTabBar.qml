import QtQuick
import Halcy
import Halcy.Liquid
import Lyrette.Core
import Lyrette.Shell

// The floating bar of narrow windows: the three tabs and, beside them, the compose button.
// Hidden, it slides down out of the window and takes no input and no focus.
Item {
    id: floatingBar
    objectName: "ShellTabBar"

    property BottomBarStateController controller
    property ShellTabNews news
    // The compose button runs the shell's compose command, as Ctrl+N does.
    property ShellCommands commands
    // What the bar floats over, blurred under it (the tab spaces; never an item holding the bar).
    property Item backdrop
    property bool shown: true
    // From the window's bottom edge.
    property real bottomInset: 12

    readonly property var icons: ["library_music", "mail", "person"]
    readonly property var labels: [LocaleScope.texts.navLibrary, LocaleScope.texts.navMailSpace, LocaleScope.texts.navProfile]
    readonly property int selectedIndex: floatingBar.controller ? floatingBar.controller.tabIndex : 0

    // Takes the keyboard focus: tabs 0 to 2 on the bar, anything else on the compose button.
    function takeFocus(index) {
        if (index >= 0 && index <= 2)
            tabBar.takeFocus();
        else
            compose.forceActiveFocus(Qt.TabFocusReason);
    }

    height: 62
    enabled: floatingBar.shown
    // Slid away it is not shown, to screen readers either.
    visible: floatingBar.shown || slide.y < floatingBar.height * 2.5
    transform: Translate {
        id: slide
        y: floatingBar.shown ? 0 : floatingBar.height * 2.5
        Behavior on y  {
            NumberAnimation {
                duration: Motion.reduced ? 0 : 200
                easing.type: Easing.OutCubic
            }
        }
    }

    ChromeTextCeiling {
        anchors.fill: parent

        Row {
            id: row
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 414)
            height: parent.height
            spacing: 12

            // Liquid glass on the bar refracts the tab spaces behind it, captured once.
            GlassPlane {
                id: tabSlot
                width: row.width - 12 - 62
                height: 62
                backdrop: floatingBar.backdrop

                HalcyTabBar {
                    id: tabBar
                    objectName: "tabBar"
                    anchors.centerIn: parent
                    // Scaled down to fit when the room is short.
                    scale: Math.min(1, tabSlot.width / Math.max(1, implicitWidth))
                    selectedIndex: floatingBar.selectedIndex
                    backdrop: floatingBar.backdrop
                    accessibleName: LocaleScope.texts.navSections
                    // A new tab and the shown one chosen again both go to the shell's tap.
                    onChanged: index => floatingBar.controller.tapIndex(index)
                    onReselect: index => floatingBar.controller.tapIndex(index)

                    ShellBarTab {
                        index: 0
                        label: floatingBar.labels[0]
                        glyphName: floatingBar.icons[0]
                        news: floatingBar.news
                        command: floatingBar.shown ? "library" : ""
                    }
                    ShellBarTab {
                        index: 1
                        label: floatingBar.labels[1]
                        glyphName: floatingBar.icons[1]
                        news: floatingBar.news
                        command: floatingBar.shown ? "mail" : ""
                    }
                    ShellBarTab {
                        index: 2
                        label: floatingBar.labels[2]
                        glyphName: floatingBar.icons[2]
                        news: floatingBar.news
                        command: floatingBar.shown ? "profile" : ""
                    }
                }
            }

            Rectangle {
                width: 62
                height: 62
                radius: 31
                color: AppThemeContext.colors.surfaceContainerHigh
                border.color: AppThemeContext.colors.outlineVariant

                TappableArea {
                    id: compose
                    objectName: "composeButton"
                    anchors.centerIn: parent
                    radius: 9999
                    accessibleName: LocaleScope.texts.navSend
                    action: function () {
                        if (floatingBar.commands)
                            floatingBar.commands.run("compose");
                    }

                    KeyHintGlyph {
                        command: floatingBar.shown ? "compose" : ""

                        IconGlyph {
                            name: "send"
                            size: 20
                            color: AppThemeContext.colors.primary
                        }
                    }
                }
            }
        }
    }
}
