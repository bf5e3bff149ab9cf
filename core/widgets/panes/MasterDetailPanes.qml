import QtQuick
import Halcy
import Lyrette.Core

// A list page and its detail side by side: on either side of a vertical hinge; above 560 of
// width with a divider that drags and steps by keyboard (0.5 % of the width), 280 kept for
// each pane and the master width stored under widthKey; narrower at a fixed 20..80 % share.
// A double tap on the divider puts it back in the middle and forgets the stored width.
Item {
    id: panes

    property string widthKey
    property Component master
    property Component detail

    readonly property MasterDetailSplit split: state.model

    MasterDetailState {
        id: state
        widthKey: panes.widthKey
    }

    Binding {
        target: state.model
        when: state.model !== null
        property: "reducedMotion"
        value: panes.Motion.reduced
    }
    Binding {
        target: state.model
        when: state.model !== null
        property: "availableWidth"
        value: panes.width
    }

    FrameAnimation {
        running: state.model !== null && state.model.animating
        onTriggered: state.model.tick()
    }

    Loader {
        objectName: "master"
        width: state.model ? state.model.masterWidth : panes.width / 2
        height: panes.height
        clip: true
        sourceComponent: panes.master
    }

    Loader {
        objectName: "detail"
        x: state.model ? state.model.masterWidth + state.model.gapWidth : panes.width / 2
        width: state.model ? state.model.detailWidth : panes.width / 2
        height: panes.height
        clip: true
        sourceComponent: panes.detail
    }

    // The divider, with the double-tap band over it.
    Item {
        id: divider
        objectName: "paneDivider"
        visible: state.model !== null && state.model.resizable
        x: state.model ? state.model.masterWidth - 6 : 0
        width: 12
        height: panes.height
        activeFocusOnTab: divider.visible

        Accessible.role: Accessible.Separator
        Accessible.name: state.model ? LocaleScope.texts.commonPaneDividerSemantics(state.model.masterPercent) : ""
        Accessible.focusable: true
        Accessible.onIncreaseAction: state.model.step(1)
        Accessible.onDecreaseAction: state.model.step(-1)

        Keys.onLeftPressed: state.model.step(panes.LayoutMirroring.enabled ? 1 : -1)
        Keys.onRightPressed: state.model.step(panes.LayoutMirroring.enabled ? -1 : 1)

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
            property real origin: 0
            target: null
            yAxis.enabled: false
            cursorShape: Qt.SplitHCursor
            onActiveChanged: if (drag.active)
                drag.origin = state.model.masterWidth
            onTranslationChanged: if (drag.active)
                state.model.resizeTo(drag.origin + drag.translation.x)
        }

        TapHandler {
            onDoubleTapped: state.model.reset()
        }
    }
}
