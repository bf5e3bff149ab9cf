import QtQuick
import Lyrette.Core

// The scopes the whole application shares, outermost first. The profile, push, locale-sync and
// account scopes and the app navigator join as their services land.
Item {
    id: root
    objectName: "appRoot"

    AppRootServices {
        id: services
    }

    UpdatesScope {
        objectName: "updatesScope"
        anchors.fill: parent
        controller: services.updatesController

        TrackLensScope {
            objectName: "trackLensScope"
            anchors.fill: parent
            controller: services.trackLensController

            // The navigator's place: the product name below the title strip.
            Item {
                objectName: "navigatorPlace"
                anchors.fill: parent

                Text {
                    anchors.centerIn: parent
                    text: LocaleScope.texts.appTitle
                    textFormat: Text.PlainText
                    color: AppThemeContext.colors.onSurface
                    font: AppThemeContext.textTheme.headlineMedium.font
                }

                WindowDragRegion {
                }
            }
        }
    }
}
