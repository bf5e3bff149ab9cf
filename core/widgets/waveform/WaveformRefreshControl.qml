import QtQuick
import Lyrette.Core

// Pull-to-refresh over a list: pulling past the top shows the bars growing with the pull
// (fully opaque at two thirds of the 80 px trigger distance); letting go past it refreshes,
// holding the list 56 px down while the wave runs, then shows the outcome for 750 ms. A failed
// refresh also leaves a retry notice while the list is on screen.
Item {
    id: control

    // The list to pull.
    property Flickable flickable
    // The refresh: a function that may return a promise.
    property alias action: refreshState.action

    readonly property alias refreshState: refreshState
    readonly property real pulled: control.flickable ? Math.max(0, -control.flickable.verticalOvershoot) : 0
    readonly property real progress: Math.min(1, control.pulled / 80)
    readonly property bool dragging: control.flickable !== null && control.flickable.dragging
    readonly property bool refreshing: refreshState.refreshing
    readonly property bool armed: control.pulled >= 80

    // Starts a refresh as if pulled; a list that is not on screen does nothing.
    function trigger() {
        if (!refreshState.onScreen() || control.refreshing || !control.flickable)
            return;
        pull.to = control.flickable.originY - control.flickable.topMargin - 80;
        pull.restart();
    }

    anchors.left: control.flickable ? control.flickable.left : undefined
    anchors.right: control.flickable ? control.flickable.right : undefined
    y: control.flickable ? control.flickable.y : 0
    height: 56 + WindowChromeScope.lineTop
    z: 10

    RefreshControlState {
        id: refreshState
        onSettled: {
            if (control.flickable)
                control.flickable.topMargin = 0;
        }
    }

    // Letting go past the trigger distance starts the refresh and keeps the indicator's room.
    onDraggingChanged: {
        if (!control.dragging && control.armed && !control.refreshing)
            control.start();
        if (control.dragging && refreshState.outcome >= 0 && !control.refreshing)
            refreshState.clearOutcome();
    }
    onRefreshingChanged: if (!control.refreshing)
        refreshState.clearOutcome()

    function start() {
        control.flickable.topMargin = 56;
        refreshState.refresh();
    }

    NumberAnimation {
        id: pull
        target: control.flickable
        property: "contentY"
        duration: Motion.reduced ? 0 : 300
        easing.type: Easing.OutCubic
        onFinished: control.start()
    }

    // Built on the first pull or refresh (most visits never pull), then kept so that it fades.
    FirstUseLoader {
        wanted: control.pulled > 0 || control.refreshing
        anchors.horizontalCenter: parent.horizontalCenter
        y: control.WindowChromeScope.lineTop + (56 - height) / 2

        sourceComponent: RefreshWave {
            objectName: "refreshWave"
            progress: control.progress
            refreshing: control.refreshing
            outcome: refreshState.outcome
            opacity: control.refreshing ? 1 : Math.min(1, 1.5 * control.progress)
            visible: opacity > 0
        }
    }
}
