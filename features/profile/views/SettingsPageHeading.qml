import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The title row of a settings page, placed by the page body; it sits in the window's title strip
// after the floating back button. Outside a settings page it takes no space.
Item {
    id: heading

    property real inset: 16
    // The nearest settings page above, found once the heading is in the tree.
    property Item scope: null

    function findScope() {
        for (let item = heading.parent; item; item = item.parent) {
            if (item.isSettingsPageScope === true)
                return item;
        }
        return null;
    }
    Component.onCompleted: heading.scope = heading.findScope()
    onParentChanged: heading.scope = heading.findScope()

    readonly property bool back: heading.scope !== null && heading.scope.showsBack
    readonly property real leftInset: SettingsMetrics.headingLeft(heading.inset, WindowChromeScope.lineSpanLeft, AppThemeContext.tapZone, heading.back)
    readonly property real rightInset: SettingsMetrics.headingRight(heading.inset, WindowChromeScope.lineSpanRight)

    width: parent ? parent.width : 0
    implicitHeight: heading.scope === null ? 0 : WindowChromeScope.controlTop + Math.max(AppThemeContext.tapZone, title.implicitHeight) + 16
    height: implicitHeight
    visible: heading.scope !== null

    Text {
        id: title
        x: heading.leftInset
        y: WindowChromeScope.controlTop
        width: Math.max(0, heading.width - heading.leftInset - heading.rightInset)
        height: Math.max(AppThemeContext.tapZone, implicitHeight)
        verticalAlignment: Text.AlignVCenter
        text: heading.scope ? heading.scope.title : ""
        textFormat: Text.PlainText
        // A long title ("Open source licenses" beside the back and caption buttons) shrinks to
        // fit before it is cut.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 14
        minimumPointSize: 10
        elide: Text.ElideRight
        font: AppThemeContext.textTheme.titleLarge.font
        color: AppThemeContext.colors.onSurface
        Accessible.role: Accessible.Heading
        Accessible.name: title.text
    }
}
