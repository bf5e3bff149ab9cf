import QtQuick
import Lyrette.Core
import Lyrette.Auth
import Lyrette.Gallery

// The sign-in screen, one entry per view (GalleryViews.qml says what an entry holds).
QtObject {
    property list<Component> views: [
        Component {
            GalleryAuthSample {
                objectName: "AuthScreen"
                sample: "signedOut"
                AuthScreen {
                    anchors.fill: parent
                }
            }
        },
        Component {
            GalleryAuthSample {
                objectName: "AuthScreenBusy"
                sample: "busy"
                AuthScreen {
                    anchors.fill: parent
                }
            }
        },
        Component {
            GalleryAuthSample {
                objectName: "AuthScreenError"
                sample: "failed"
                AuthScreen {
                    anchors.fill: parent
                }
            }
        },
        Component {
            GalleryAuthSample {
                objectName: "AuthScreenAppleWaiting"
                sample: "appleWaiting"
                AuthScreen {
                    anchors.fill: parent
                }
            }
        },
        Component {
            GalleryAuthSample {
                objectName: "AuthScreenBrowserFailed"
                sample: "browserFailed"
                AuthScreen {
                    anchors.fill: parent
                }
            }
        }
    ]
}
