import QtQuick
import Lyrette.Core

// The application view: the catalogue of the chosen language, the light and dark themes chosen
// by the theme state (switching over 200 ms), and its home page inside the app frame.
LocaleScope {
    id: app

    property Component home
    // Absent only in views mounted without a loaded record.
    property ThemeStateController themeController
    property WindowChromeController windowChrome

    // The window reads its layout direction from the catalogue's language.
    LayoutMirroring.enabled: Qt.locale(app.localeName).textDirection === Qt.RightToLeft
    LayoutMirroring.childrenInherit: true

    AppThemeScope {
        id: themes
        objectName: "themes"
        anchors.fill: parent
        // Dark and comfortable until the state says.
        themeMode: app.themeController ? app.themeController.state.themeMode : AppTheme.ThemeMode.dark
        density: app.themeController ? app.themeController.state.density : AppTheme.AppDensity.comfortable

        Rectangle {
            objectName: "surface"
            readonly property bool themeAnimating: themeAnimation.running
            anchors.fill: parent
            color: AppThemeContext.colors.surface

            Behavior on color  {
                ColorAnimation {
                    id: themeAnimation
                    duration: Motion.reduced ? 0 : 200
                    easing.type: Easing.Linear
                }
            }
        }

        AppFrame {
            anchors.fill: parent
            density: themes.density
            glass: app.themeController ? app.themeController.state.glass : AppTheme.AppGlassMode.flat
            windowChrome: app.windowChrome

            Loader {
                id: page
                objectName: "home"
                anchors.fill: parent
                focus: true
                sourceComponent: app.home
            }
        }
    }
}
