import QtQuick
import Lyrette.Core

// The application view: the light and dark themes chosen by the theme state, and its home page
// on the themed surface inside the app frame.
AppThemeScope {
    id: app

    property Component home
    // Absent only in views mounted without a loaded record.
    property ThemeStateController themeController
    property WindowChromeController windowChrome
    // Absent only in views mounted without a loaded record, like the theme controller.
    property LocaleHub localeHub

    // AppTheme.ThemeMode, AppTheme.AppDensity, AppTheme.AppGlassMode: dark, comfortable, flat.
    themeMode: app.themeController ? app.themeController.state.themeMode : 2
    density: app.themeController ? app.themeController.state.density : 0

    Rectangle {
        objectName: "surface"
        anchors.fill: parent
        color: AppThemeContext.colors.surface

        Behavior on color {
            ColorAnimation {
                duration: 200
                easing.type: Easing.Linear
            }
        }
    }

    AppFrame {
        anchors.fill: parent
        density: app.density
        glass: app.themeController ? app.themeController.state.glass : 0
        windowChrome: app.windowChrome
        texts: app.localeHub ? app.localeHub.texts : null

        Loader {
            id: page
            objectName: "home"
            anchors.fill: parent
            focus: true
            sourceComponent: app.home
        }
    }
}
