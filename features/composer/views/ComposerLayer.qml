import QtQuick
import Lyrette.Core
import Lyrette.Composer

// The layer openComposer pushes: a composer of its own for the opening's intent, the compose
// place it holds in the shell while it lives, and the letter editor in its layer form.
FocusScope {
    id: layer

    // Handed over by the opener once the route's page is made.
    property ComposerOpening opening: null

    focus: true
    implicitWidth: 560
    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    Loader {
        id: loader
        anchors.fill: parent
        active: layer.opening !== null
        focus: true
        sourceComponent: ComposerScope {
            opening: layer.opening
            implicitHeight: here.implicitHeight

            ComposeHere {
                id: here
                objectName: "composeHere"
                anchors.fill: parent
                implicitHeight: editor.implicitHeight
                opening: layer.opening
                focus: true

                TokenComposer {
                    id: editor
                    objectName: "tokenComposer"
                    anchors.fill: parent
                    focus: true
                    wholeWindow: layer.opening ? layer.opening.wholeWindow : false
                }
            }
        }
    }
}
