import QtQuick
import Lyrette.Core

// The scopes the whole application shares, outermost first. The self-update, profile, push,
// locale-sync and account scopes and the app navigator join as their services land; until
// then the track lens is the one scope, around the navigator's place.
Item {
    id: root
    objectName: "appRoot"

    AppRootServices {
        id: services
    }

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
