import QtQuick
import Halcy.Liquid
import Lyrette.Core

// The frame of every full-height screen: the body (normally one scroll view, `scrollView`) on
// the surface, lifted by the keyboard (pad) or not (cover); the window's drag strip; the shade
// that fades in under the title strip once the body has scrolled; the floating top row; the
// screen's overlays; and on desktop-class areas a scroll-to-top button once the body is more
// than 300 px down.
Rectangle {
    id: scaffold

    // 0 pad, 1 cover.
    property int keyboardRoom: 0
    // A detail pane: no scroll-to-top button.
    property bool embedded: false
    property Component leading: null
    property list<Component> overlays
    // The body's scroll view; found among the body's children when not given.
    property Flickable scrollView: null
    // A letter feed's controller: top then means its tail (toTail / jumpToTail).
    property var feedController: null
    // Reversed lists (the letter feed) measure the shade from their maximum extent.
    property bool reversed: false
    // The on-screen keyboard's height; none on the desktop.
    property real keyboardHeight: 0
    default property alias body: bodyHolder.data

    readonly property Flickable flick: scaffold.scrollView ? scaffold.scrollView : scaffold.findFlickable()
    // The body's letter feed; found among the body's children when not given.
    property Item letterFeed: null
    // A letter feed body scrolls by its own offset (0 is its tail).
    readonly property Item feedView: scaffold.letterFeed ? scaffold.letterFeed : scaffold.findFeedView()
    readonly property bool laidOut: scaffold.flick !== null && scaffold.flick.height > 0
    readonly property bool feedLaidOut: scaffold.feedView !== null && scaffold.feedView.height > 0
    readonly property real edgeProgress: scaffold.feedLaidOut ? ViewMetrics.edgeProgress(scaffold.feedView.scrollOffset, 0, scaffold.feedView.maxScrollOffset, scaffold.feedView.reverse) : scaffold.laidOut ? ViewMetrics.edgeProgress(scaffold.flick.contentY, scaffold.flick.originY, scaffold.flick.originY + scaffold.flick.contentHeight - scaffold.flick.height, scaffold.reversed) : 0
    readonly property bool topButtonShown: !scaffold.embedded && ContentAreaScope.desktop && (scaffold.feedLaidOut ? ViewMetrics.showsTopButton(scaffold.feedView.scrollOffset, 0) : scaffold.laidOut && ViewMetrics.showsTopButton(scaffold.flick.contentY, scaffold.flick.originY))

    function findFlickable() {
        for (let i = 0; i < bodyHolder.children.length; ++i) {
            const child = bodyHolder.children[i];
            if (child instanceof Flickable)
                return child;
        }
        return null;
    }

    function findFeedView() {
        for (let i = 0; i < bodyHolder.children.length; ++i) {
            const child = bodyHolder.children[i];
            if (child instanceof LetterFeedView)
                return child;
        }
        return null;
    }

    function scrollToTop() {
        if (scaffold.feedController) {
            scaffold.feedController.toTail();
            return;
        }
        if (!scaffold.laidOut)
            return;
        toTop.to = scaffold.flick.originY;
        toTop.restart();
    }

    function jumpToTop() {
        if (scaffold.feedController) {
            scaffold.feedController.jumpToTail();
            return;
        }
        if (scaffold.laidOut)
            scaffold.flick.contentY = scaffold.flick.originY;
    }

    // The ground draws the surface, inside what the floating glass refracts.
    color: "transparent"
    // The focus stays clear of the title strip.
    FocusReveal.topInset: WindowChromeScope.chrome.present ? 56 : 0

    NumberAnimation {
        id: toTop
        target: scaffold.flick
        property: "contentY"
        duration: Motion.reduced ? 0 : 300
        easing.type: Easing.OutCubic
    }

    // A top that moves while the view scrolls there (a header growing or shrinking) is followed:
    // the scroll would end where the top was.
    Connections {
        target: toTop.running ? scaffold.flick : null
        function onOriginYChanged() {
            toTop.to = scaffold.flick.originY;
            toTop.restart();
        }
    }

    // The body on its surface: the backdrop of the floating controls' liquid glass, which would
    // turn grey over a capture of the body alone where it is see-through.
    Rectangle {
        id: ground
        objectName: "scaffoldGround"
        anchors.fill: parent
        color: AppThemeContext.colors.surface

        Item {
            id: bodyHolder
            objectName: "scaffoldBody"
            anchors.fill: parent
            anchors.bottomMargin: scaffold.keyboardRoom === 0 ? scaffold.keyboardHeight : 0

            // Built the first time the body scrolls: a first frame stands at the top. It lies
            // over the body and under what floats on it (a body's parts above z 1, a search
            // header) and the floating controls.
            FirstUseLoader {
                z: 1
                anchors.left: parent.left
                anchors.right: parent.right
                wanted: scaffold.edgeProgress > 0
                sourceComponent: ScrollEdgeShadow {
                    objectName: "edgeShadow"
                    progress: scaffold.edgeProgress
                }
            }
        }
    }

    WindowDragRegion {
    }

    // The floating controls' liquid glass refracts the body scrolling under them.
    GlassPlane {
        anchors.fill: parent
        backdrop: ground

        // Only a scaffold given a leading control builds the top row.
        Loader {
            active: scaffold.leading !== null
            sourceComponent: FloatingTopControls {
                leading: scaffold.leading
            }
        }

        Repeater {
            model: scaffold.overlays

            Loader {
                required property Component modelData
                anchors.fill: parent
                sourceComponent: modelData
            }
        }

        // Built the first time it shows (most visits never scroll that far), then kept so that
        // it fades out; it enters from hidden, as it would have been there all along.
        FirstUseLoader {
            anchors.fill: parent
            wanted: scaffold.topButtonShown
            sourceComponent: Item {
                FloatingAppear {
                    id: appear
                    property bool entered: false
                    objectName: "scrollToTop"
                    shown: appear.entered && scaffold.topButtonShown
                    hiddenScale: 0
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 32
                    Component.onCompleted: appear.entered = true

                    SkinGlyphButton {
                        icon: "arrow_upward"
                        tooltip: LocaleScope.texts.commonScrollToTop
                        action: scaffold.topButtonShown ? scaffold.scrollToTop : null
                    }
                }
            }
        }
    }
}
