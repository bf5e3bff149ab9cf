import QtQuick

// Folds an optional piece of a sign-in view in and out: a new identity grows the incoming view
// from its top edge and fades it in over 200 ms while the outgoing one shrinks and fades on top
// of it. No content is the empty identity "auth_unfold_none"; content without a key is
// "auth_unfold". The content is made with `unfoldKey` as an initial property when it declares
// one, so an outgoing banner keeps its old text.
Item {
    id: unfold

    property Component content: null
    property var unfoldKey: undefined
    property real topPadding: 0
    property real bottomPadding: 0

    readonly property string identity: unfold.content === null ? "auth_unfold_none" : (unfold.unfoldKey === undefined || unfold.unfoldKey === null ? "auth_unfold" : "key:" + String(unfold.unfoldKey))
    property Item current: null

    implicitHeight: {
        let extent = 0;
        for (let i = 0; i < unfold.children.length; ++i) {
            const holder = unfold.children[i];
            if (holder.unfoldHolder)
                extent = Math.max(extent, holder.fullHeight * holder.progress);
        }
        return extent;
    }

    // Once the content and its key have both settled.
    onIdentityChanged: Qt.callLater(unfold.swap, false)
    Component.onCompleted: unfold.swap(true)

    Component {
        id: slot

        Item {
            id: holder
            readonly property bool unfoldHolder: true
            property string identity
            property Item view: null
            property real progress: 0
            property bool leaving: false
            readonly property real fullHeight: holder.view ? holder.view.implicitHeight + unfold.topPadding + unfold.bottomPadding : 0

            width: unfold.width
            height: holder.fullHeight
            opacity: holder.progress
            enabled: !holder.leaving
            z: holder.leaving ? 1 : 0
            transform: Scale {
                origin.x: 0
                origin.y: 0
                yScale: holder.progress
            }

            NumberAnimation on progress  {
                id: fold
                running: false
                duration: 200
            }
            Connections {
                target: fold
                function onFinished() {
                    if (holder.leaving)
                        holder.destroy();
                }
            }
            function enter(at) {
                if (at) {
                    holder.progress = 1;
                    return;
                }
                fold.easing.type = Easing.OutCubic;
                fold.to = 1;
                fold.restart();
            }
            function leave() {
                holder.leaving = true;
                fold.easing.type = Easing.InCubic;
                fold.to = 0;
                fold.restart();
            }
        }
    }

    function swap(initial) {
        if (unfold.current && unfold.current.identity === unfold.identity)
            return;
        if (unfold.current)
            unfold.current.leave();
        unfold.current = null;
        if (unfold.content === null)
            return;
        const holder = slot.createObject(unfold, {
                "identity": unfold.identity
            });
        const view = unfold.content.createObject(holder, {
                "y": unfold.topPadding
            });
        view.width = Qt.binding(() => holder.width);
        if ("unfoldKey" in view)
            view.unfoldKey = unfold.unfoldKey;
        holder.view = view;
        holder.enter(initial);
        unfold.current = holder;
    }
}
