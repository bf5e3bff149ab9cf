import QtQuick
import Lyrette.Core

// Around every page: the density, the window chrome and its insets, the caption buttons, the
// title line's placement and the window's drop target.
AppDensityScope {
    id: frame

    property WindowChromeController windowChrome
    // The catalogue in force (AppLocalizationsObject).
    property QtObject texts
    // AppTheme.AppGlassMode, for the design system's theme.
    property int glass: 0
    default property alias content: page.data

    WindowChromeScope {
        id: chromeScope
        anchors.fill: parent
        controller: frame.windowChrome

        WindowButtonsLayer {
            anchors.fill: parent
            zone: frame.windowChrome ? frame.windowChrome.zone : null
            controller: frame.windowChrome
            texts: frame.texts

            Item {
                id: page
                anchors.fill: parent
            }
        }

        WindowDropArea {
            anchors.fill: parent
        }
    }

    // Tells the host where the title line lies, again whenever the density or controller changes.
    readonly property real lineCenter: AppThemeContext.tapZone / 2 + 8
    function placeLine() {
        if (frame.windowChrome)
            frame.windowChrome.placeLine(frame.lineCenter);
    }
    onLineCenterChanged: placeLine()
    onWindowChromeChanged: placeLine()
    Component.onCompleted: placeLine()
}
