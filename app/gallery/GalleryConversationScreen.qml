import QtQuick
import Lyrette.Core
import Lyrette.Mail
import Lyrette.Gallery

// The conversation screen over a sample thread (see GalleryConversationSample); with sheetFor
// set, the reaction sheet of that letter above it, and with chainOf set, that letter's reply
// chain shown.
Item {
    id: frame

    property string sample: "loaded"
    property string sheetFor: ""
    property string chainOf: ""

    GalleryConversationSample {
        id: samples
    }

    ConversationScreen {
        id: screen
        anchors.fill: parent
        correspondent: samples.correspondentOf(frame.sample)
        visiting: false
    }

    Item {
        visible: frame.sheetFor !== ""
        anchors.fill: parent

        AppSheetCard {
            anchors.centerIn: parent
            width: Math.min(400, parent.width - 24)
            height: sheetBody.implicitHeight

            Loader {
                id: sheetBody
                width: parent.width
                active: frame.sheetFor !== ""
                sourceComponent: ReactionSheet {
                    screenState: screen.screenState
                    letterId: frame.sheetFor
                }
            }
        }
    }

    // The thread arrives after the screen's first frames, as in the app.
    Timer {
        interval: 100
        running: true
        onTriggered: {
            samples.sample = frame.sample;
            samples.target = screen.screenState;
            if (frame.chainOf !== "")
                screen.screenState.enterChain(frame.chainOf);
        }
    }
}
