import QtQuick
import Lyrette.Core

// One route of the sheet stack: the barrier and the page in its form. Cards and floating
// layers settle in and out over 200 ms (a fade with a scale from 0.96, only the fade under
// reduced motion); the bottom sheet slides up over 500 ms; a whole-window layer shows and
// hides at once.
FocusScope {
    id: route

    required property SheetStack stack
    required property int routeId
    // A SheetStack.Form.
    required property int form
    required property color barrierColor
    required property Component content
    property var contentProperties: ({})
    property bool closing: false
    // Set while another route stands above this one.
    property bool covered: false
    // Drawn over the page while a route without a shade of its own stands above it.
    property color coveredShade: "transparent"

    property real settle: route.closing || !route.shown ? 0 : 1
    property bool shown: false

    focus: true
    Component.onCompleted: route.shown = true
    Keys.onEscapePressed: route.stack.pop(route)
    // Tab reaches the route itself only from a control that takes no Tab of its own (a page of
    // plain text): it goes to the route's next control, or stays, never to the page below.
    Keys.onTabPressed: route.stack.stepFocus(route, true)
    Keys.onBacktabPressed: route.stack.stepFocus(route, false)

    Behavior on settle  {
        enabled: route.form !== SheetStack.Form.wholeWindow
        NumberAnimation {
            // Under reduced motion popups keep their fade (without the scale) and the bottom
            // sheet stands at once.
            duration: route.form === SheetStack.Form.bottomSheet ? (Motion.reduced ? 0 : 500) : 200
            easing.type: route.closing ? Easing.InCubic : Easing.OutCubic
        }
    }

    Rectangle {
        objectName: "barrier"
        anchors.fill: parent
        visible: route.form !== SheetStack.Form.wholeWindow
        color: route.barrierColor
        opacity: route.settle
        Accessible.role: Accessible.Button
        Accessible.name: LocaleScope.texts.commonDismiss
        // One barrier to dismiss at a time: the top route's.
        Accessible.ignored: route.covered
        // The role offers the press action; a handler would list it a second time.
        function accessiblePressAction() {
            route.stack.pop(route);
        }

        TapHandler {
            // A press where the page just was (it grew or moved meanwhile) was aimed at it.
            onTapped: eventPoint => {
                if (!trail.aimedAtPage(eventPoint.scenePressPosition))
                    route.stack.pop(route);
            }
        }
    }

    SheetPageTrail {
        id: trail
        target: placed
    }

    // Whole window: the floating-surface colour, the page and a close button.
    Rectangle {
        visible: route.form === SheetStack.Form.wholeWindow
        anchors.fill: parent
        color: AppThemeContext.colors.surfaceContainer

        Loader {
            id: wholePage
            active: route.form === SheetStack.Form.wholeWindow
            anchors.fill: parent
            anchors.topMargin: 56
            sourceComponent: route.content
            // Only the loader in use takes the route's focus.
            focus: route.form === SheetStack.Form.wholeWindow
            onLoaded: route.assign(item)
        }

        WindowDragRegion {
        }

        GlyphButton {
            objectName: "layerClose"
            visible: route.form === SheetStack.Form.wholeWindow
            x: parent.width - width - WindowChromeScope.lineSpanRight - 8
            y: WindowChromeScope.controlTop
            variant: "ghost"
            icon: "close"
            tooltip: LocaleScope.texts.commonClose
            action: function () {
                route.stack.pop(route);
            }
        }
    }

    // Card, bottom sheet or floating layer.
    Item {
        id: placed
        objectName: "sheetPage"
        visible: route.form !== SheetStack.Form.wholeWindow
        readonly property rect card: route.stack.cardGeometry(surface.implicitHeight, false)
        readonly property real sheetWidth: Math.min(route.width - 16, 560)
        readonly property real layerBottom: route.stack.layerBottom(0, 0)

        x: route.form === SheetStack.Form.card ? card.x : (route.width - width) / 2
        y: route.form === SheetStack.Form.card ? card.y : route.form === SheetStack.Form.bottomSheet ? route.height - height - 12 + (1 - route.settle) * (height + 12) : route.height - height - placed.layerBottom + pull.offset
        width: route.form === SheetStack.Form.card ? card.width : route.form === SheetStack.Form.bottomSheet ? sheetWidth : Math.min(route.width - 32, 560)
        height: route.form === SheetStack.Form.card ? Math.min(surface.implicitHeight, card.height) : Math.min(surface.implicitHeight, route.height - 16 - (route.form === SheetStack.Form.layer ? placed.layerBottom : 12))
        opacity: route.form === SheetStack.Form.bottomSheet ? 1 : route.settle
        scale: route.form === SheetStack.Form.bottomSheet || Motion.reduced ? 1 : 0.96 + 0.04 * route.settle
        transformOrigin: route.form === SheetStack.Form.card ? Item.Center : Item.Bottom

        PullToCloseArea {
            id: pull
            anchors.fill: parent
            enabled: route.form === SheetStack.Form.layer
            onCloseRequested: route.stack.pop(route)
            onSpringBack: back.restart()

            NumberAnimation {
                id: back
                target: pull
                property: "offset"
                to: 0
                duration: Motion.reduced ? 0 : 300
                easing.type: Easing.OutCubic
            }
        }

        AppSheetCard {
            id: surface
            anchors.fill: parent
            implicitHeight: page.implicitHeight
            // Layers bring their own stage; cards and sheets stand on the card.
            color: route.form === SheetStack.Form.layer ? "transparent" : AppThemeContext.colors.surfaceContainer
            border.width: route.form === SheetStack.Form.layer ? 0 : 1

            Loader {
                id: page
                active: route.form !== SheetStack.Form.wholeWindow
                width: parent.width
                sourceComponent: route.content
                focus: route.form !== SheetStack.Form.wholeWindow
                onLoaded: route.assign(item)
            }
        }

        Rectangle {
            objectName: "coveredShade"
            anchors.fill: surface
            radius: surface.radius
            visible: route.coveredShade.a > 0
            color: route.coveredShade
        }
    }

    function assign(item) {
        for (const key in route.contentProperties)
            item[key] = route.contentProperties[key];
    }
}
