import QtQuick
import Halcy
import Lyrette.Core
import Lyrette.Shell

// One tab of the floating bar: its label and news; the plain glyph wears the key hint of the
// command opening the tab (only while the bar is shown), the accent glyph under the lens is the
// tab glyph alone.
HalcyTabItem {
    id: tab

    required property int index
    property string glyphName
    property ShellTabNews news
    // Empty while the bar is hidden.
    property string command

    readonly property var tabNews: tab.news ? tab.news.tabs[tab.index] : null

    accessibilityValue: tab.tabNews ? tab.tabNews.newsText : ""

    icon: KeyHintGlyph {
        id: hint

        // The bar gives its plain look's colour.
        property color color: AppThemeContext.colors.onSurfaceVariant

        objectName: "tabBarItem" + tab.index
        command: tab.command

        TabGlyph {
            icon: tab.glyphName
            iconColor: hint.color
            count: tab.tabNews ? tab.tabNews.unreadCount : 0
            hasNew: tab.tabNews ? tab.tabNews.hasNews : false
            // The news sits on the bar (the app's tab bar is filled with the surface container).
            ground: AppThemeContext.colors.surfaceContainer
        }
    }

    activeIcon: TabGlyph {
        property bool selected
        property bool minimized
        property color color: AppThemeContext.colors.primary

        icon: tab.glyphName
        iconColor: color
        count: tab.tabNews ? tab.tabNews.unreadCount : 0
        hasNew: tab.tabNews ? tab.tabNews.hasNews : false
        // Under the lens, on its resting fill.
        ground: AppThemeContext.selected(AppThemeContext.colors.surfaceContainer)
    }
}
