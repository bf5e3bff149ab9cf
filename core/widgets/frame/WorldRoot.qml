import QtQuick
import Lyrette.Core

// Home of the app role: the app root, built anew against every new mock world (a restart of
// the world throws the whole root away with its controllers and scopes).
Item {
    id: worldRoot

    AppRootServices {
        id: services
    }

    Repeater {
        model: [services.worldGeneration]

        AppRoot {
            width: worldRoot.width
            height: worldRoot.height
        }
    }
}
