import QtQuick
import Lyrette.Core
import Lyrette.Mail
import Lyrette.Gallery

// The conversation screen over a sample thread (see GalleryConversationSample); with sheetFor
// set, the reaction sheet of that letter above it, with chainOf set, that letter's reply chain
// shown, and with liftOf set, that letter lifted with its menu open.
Item {
    id: frame

    property string sample: "loaded"
    property string sheetFor: ""
    property string chainOf: ""
    property string liftOf: ""

    function named(item, name) {
        if (item.objectName === name)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = frame.named(item.children[i], name);
            if (found)
                return found;
        }
        return null;
    }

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
            if (frame.liftOf !== "")
                lift.start();
        }
    }

    // Once the letters are laid out.
    Timer {
        id: lift
        interval: 60
        onTriggered: {
            const feed = frame.named(screen, "conversationFeed");
            const item = feed ? feed.itemForKey(frame.liftOf) : null;
            const region = item ? frame.named(item, "letterMenu") : null;
            if (region)
                region.open();
        }
    }
}
