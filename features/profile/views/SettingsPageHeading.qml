import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The title row of a settings page, placed by the page body; it sits in the window's title strip
// after the floating back button. Outside a settings page it takes no space.
Item {
    id: heading
    objectName: "settingsPageHeading"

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

    // A long title ("Open source licenses" beside the back and caption buttons, or a long
    // translation) shrinks a little, then wraps to a second line balanced against the first.
    readonly property real room: Math.max(0, heading.width - heading.leftInset - heading.rightInset)
    readonly property var fit: TextFit.fit(title.text, AppThemeContext.textTheme.titleLarge.font, heading.room, 2, AppThemeContext.textTheme.titleMedium.font.pixelSize, AppThemeContext.textTheme.titleSmall.font.pixelSize)

    Text {
        id: title
        objectName: "settingsPageTitle"
        x: heading.leftInset
        y: WindowChromeScope.controlTop
        width: Math.min(heading.room, heading.fit.width + 1)
        height: Math.max(AppThemeContext.tapZone, implicitHeight)
        verticalAlignment: Text.AlignVCenter
        text: heading.scope ? heading.scope.title : ""
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font: heading.fit.font
        color: AppThemeContext.colors.onSurface
        Accessible.role: Accessible.Heading
        Accessible.name: title.text
    }
}
