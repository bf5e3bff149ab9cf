import QtQuick
import Lyrette.Core

// Switches between the states of a block: a new stateKey cross-fades the new content in over
// 200 ms while the old one, pinned at the top, fades out (under reduced motion the two swap at
// once); the same key keeps the content. With sizeDuration the height follows the new content
// smoothly, the content clipped to it meanwhile.
Item {
    id: crossfade

    property var stateKey
    property Component content: null
    property int sizeDuration: 0

    implicitWidth: current ? current.implicitWidth : 0
    implicitHeight: current ? current.implicitHeight : 0
    property Item current: null
    // Bindings settle while the block is built; the first content comes once, when it is complete.
    property bool ready: false
    // The first content takes its height at once: a block growing from nothing would lie under
    // the rows after it while they move down.
    property bool sized: false

    // While the height follows the content, the content shows only inside it: under reduced
    // motion the new content is there at once, and would run over what lies below.
    clip: sizing.running

    Behavior on implicitHeight  {
        enabled: crossfade.sizeDuration > 0 && crossfade.sized
        // Kept under reduced motion: the block still grows to its new content smoothly.
        NumberAnimation {
            id: sizing
            duration: crossfade.sizeDuration
            easing.type: Easing.OutCubic
        }
    }

    onStateKeyChanged: if (crossfade.ready)
        crossfade.swap()
    onContentChanged: if (crossfade.ready && !crossfade.current)
        crossfade.swap()
    Component.onCompleted: {
        crossfade.ready = true;
        crossfade.swap();
    }

    Component {
        id: slot

        Item {
            id: holder
            property Component view
            property bool leaving: false
            property var key
            readonly property Item item: loader.item
            implicitWidth: loader.implicitWidth
            implicitHeight: loader.implicitHeight
            width: crossfade.width
            opacity: 0
            enabled: !holder.leaving
            z: holder.leaving ? 0 : 1

            Loader {
                id: loader
                width: parent.width
                sourceComponent: holder.view
            }

            NumberAnimation on opacity  {
                id: fade
                running: false
                duration: Motion.reduced ? 0 : 200
            }

            function enter() {
                fade.easing.type = Easing.OutCubic;
                fade.to = 1;
                fade.restart();
            }
            function leave() {
                holder.leaving = true;
                fade.easing.type = Easing.InCubic;
                fade.to = 0;
                fade.restart();
            }
            Connections {
                target: fade
                function onFinished() {
                    if (holder.leaving)
                        holder.destroy();
                }
            }
        }
    }

    function swap() {
        if (!crossfade.content)
            return;
        if (crossfade.current && crossfade.current.view === crossfade.content && crossfade.current.key === crossfade.stateKey)
            return;
        if (crossfade.current)
            crossfade.current.leave();
        const next = slot.createObject(crossfade, {
                "view": crossfade.content
            });
        next.key = crossfade.stateKey;
        next.enter();
        crossfade.current = next;
        if (!crossfade.sized)
            Qt.callLater(() => crossfade.sized = true);
    }
}
