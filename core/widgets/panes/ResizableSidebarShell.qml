import QtQuick
import Halcy
import Lyrette.Core

// The wide window's sidebar beside the content: the divider drags it between text mode
// (140..320) and icon mode (56) with snaps, a double tap resets it to 220, every width change
// animates, and the content learns its room through a ContentAreaScope.
Item {
    id: shell

    property bool shown: true
    property Component sidebar
    property Component content
    // The view's side paddings.
    property real leftPadding: 0
    property real rightPadding: 0

    readonly property SidebarModel model: state.model
    readonly property bool chromePresent: WindowChromeScope.chrome.present

    SidebarShellState {
        id: state
    }

    Binding {
        target: state.model
        when: state.model !== null
        property: "reducedMotion"
        value: shell.Motion.reduced
    }
    Binding {
        target: state.model
        when: state.model !== null
        property: "windowWidth"
        value: shell.width
    }
    Binding {
        target: state.model
        when: state.model !== null
        property: "leftPadding"
        value: shell.leftPadding
    }
    Binding {
        target: state.model
        when: state.model !== null
        property: "rightPadding"
        value: shell.rightPadding
    }
    Binding {
        target: state.model
        when: state.model !== null
        property: "shown"
        value: shell.shown
    }

    // The model's snaps run on the clock; each frame redraws them.
    FrameAnimation {
        running: state.model !== null && state.model.animating
        onTriggered: state.model.tick()
    }

    Rectangle {
        id: column
        objectName: "sidebarColumn"
        width: state.model ? state.model.visibleWidth : 0
        height: parent.height
        clip: true
        color: AppThemeContext.colors.surfaceContainerLowest
        Accessible.role: Accessible.Pane
        Accessible.name: "Sidebar"

        // The sidebar sees only the caption buttons over it.
        WindowChromeScope {
            id: sidebarPane
            objectName: "sidebarPane"
            ownPane: true
            anchors.fill: parent

            // Below the caption buttons when some stand over the sidebar, else into the title
            // strip's line.
            readonly property bool buttonsOver: sidebarPane.chrome.leading > 0 || sidebarPane.chrome.trailing > 0

            WindowDragRegion {
                anchors.fill: parent
            }

            Loader {
                objectName: "sidebar"
                x: shell.leftPadding
                y: (sidebarPane.buttonsOver ? sidebarPane.WindowChromeScope.contentTop : sidebarPane.WindowChromeScope.lineTop) + 8
                width: (state.model ? state.model.sidebarLayoutWidth : 0) - shell.leftPadding
                height: column.height - y - 8
                sourceComponent: shell.sidebar
            }
        }
    }

    // The content sees only the caption buttons over it.
    WindowChromeScope {
        objectName: "contentPane"
        ownPane: true
        x: column.width
        width: parent.width - column.width
        height: parent.height

        ContentAreaScope {
            id: area
            objectName: "contentArea"
            anchors.fill: parent
            areaWidth: state.model ? state.model.contentWidth : shell.width - shell.leftPadding - shell.rightPadding
            desktop: shell.shown
            hinge: state.model && state.model.hasContentHinge ? Qt.rect(state.model.contentHingeLeft, 0, state.model.contentHingeRight - state.model.contentHingeLeft, shell.height) : Qt.rect(0, 0, 0, 0)

            Loader {
                objectName: "content"
                x: Math.max(0, shell.leftPadding - column.width)
                width: area.width - x - shell.rightPadding
                height: area.height
                sourceComponent: shell.content
            }
        }
    }

    // The divider: a 12 px band centred on the sidebar's edge, below the title strip.
    Item {
        id: divider
        objectName: "sidebarDivider"
        visible: shell.shown && state.model !== null
        x: state.model ? state.model.dividerX : 0
        y: shell.chromePresent ? 56 : 0
        width: 12
        height: shell.height - y
        activeFocusOnTab: true

        Accessible.role: Accessible.Separator
        Accessible.name: "Sidebar divider"
        Accessible.focusable: true

        // Keyboard reach of the gestures: arrows drag 10 px at a time (a snap distance at the
        // mode's edge), Enter resets.
        Keys.onLeftPressed: divider.nudge(state.model.textWidth <= 140 ? -50 : -10)
        Keys.onRightPressed: divider.nudge(state.model.iconMode ? 50 : 10)
        Keys.onReturnPressed: state.model.reset()
        Keys.onEnterPressed: state.model.reset()

        function nudge(by) {
            const m = state.model;
            m.dragStart(0);
            m.dragUpdate(by);
            m.dragEnd();
        }

        Hairline {
            vertical: true
            anchors.horizontalCenter: parent.horizontalCenter
            height: parent.height
            color: drag.active ? AppThemeContext.colors.primary : divider.activeFocus && HalcyFocusHighlight.keyboard ? HalcyFocusHighlight.color : AppThemeContext.colors.outlineVariant
        }

        HoverHandler {
            cursorShape: Qt.SplitHCursor
        }

        DragHandler {
            id: drag
            target: null
            xAxis.enabled: true
            yAxis.enabled: false
            cursorShape: Qt.SplitHCursor
            onActiveChanged: {
                if (drag.active)
                    state.model.dragStart(drag.centroid.scenePressPosition.x);
                else
                    state.model.dragEnd();
            }
            onCanceled: state.model.dragCancel()
            onCentroidChanged: if (drag.active)
                state.model.dragUpdate(drag.centroid.scenePosition.x)
        }

        TapHandler {
            onDoubleTapped: state.model.reset()
        }
    }

    // The resize cursor stays while the pointer leaves the divider during a drag.
    MouseArea {
        objectName: "resizeCursor"
        anchors.fill: parent
        visible: state.model !== null && state.model.dragging
        enabled: false
        cursorShape: Qt.SplitHCursor
        hoverEnabled: true
    }

    onShownChanged: if (!shell.shown && state.model && state.model.dragging)
        state.model.dragCancel()
}
