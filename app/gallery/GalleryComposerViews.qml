import QtQuick

// The composer (each made at run time with its own imports), one entry per view
// (GalleryViews.qml says what an entry holds).
QtObject {
    property list<Component> views: [
        Component {
            Item {
                objectName: "ComposerSmallViews"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; Column { anchors.centerIn: parent; width: Math.min(parent.width - 48, 400); spacing: 16; ReplyContextLine { width: parent.width; mediaName: "Blue Hour by Aster Lane, a very long name that has to be cut" } Row { spacing: 24; VinylThumb { status: 0; vibe: "joy" } VinylThumb { status: 1; vibe: "tension" } VinylThumb { status: 2 } } SendArrow { } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerEmpty"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "empty"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerResolving"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "resolving"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerCard"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "card"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerHints"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "card"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } Timer { interval: 100; running: true; onTriggered: { composer.focusField(); composer.field.text = "@"; composer.editor.input("@", false); } } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerRefused"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "refused"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerSending"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "sending"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerSealed"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "card"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } Timer { interval: 100; running: true; onTriggered: composer.editor.sealed = true } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerDocked"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "card"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height; docked: true } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerWholeWindow"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "empty"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height; wholeWindow: true } }', this)
            }
        },
        Component {
            Item {
                objectName: "TokenComposerLocked"
                Component.onCompleted: Qt.createQmlObject('import QtQuick; import Lyrette.Core; import Lyrette.Composer; ComposerGallerySample { sample: "locked"; anchors.fill: parent; anchors.margins: 16; TokenComposer { id: composer; width: Math.min(parent.width, 560); anchors.horizontalCenter: parent.horizontalCenter; anchors.bottom: parent.bottom; height: parent.height } }', this)
            }
        }
    ]
}
