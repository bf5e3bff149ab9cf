import QtQuick
import Lyrette.Core
import Lyrette.ShareTarget

// The share window's card, one entry per view (GalleryViews.qml says what an entry holds).
QtObject {
    property list<Component> views: [
        Component {
            Item {
                objectName: "SignInFirstCard"
                AppSheetCard {
                    anchors.centerIn: parent
                    width: 360
                    height: signInFirst.implicitHeight
                    SignInFirstCard {
                        id: signInFirst
                    }
                }
            }
        }
    ]
}
