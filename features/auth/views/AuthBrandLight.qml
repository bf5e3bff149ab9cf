import QtQuick
import Lyrette.Core
import Lyrette.Auth

// A soft glow under a sign-in button: full strength while the button's door runs, faint for
// hover, a press or keyboard focus of a button that can react, dark otherwise. Several colours
// turn as a sweep while it burns (still under reduced motion). The glow is a fragment program
// on the GPU scene graphs and a still, pre-blurred image on the software one.
Item {
    id: light

    property bool active: false
    property var colors: []
    // The button can react; without it there is no faint glow.
    property bool reacts: true
    default property alias child: holder.data
    property real turn: 0
    readonly property real sigma: 32.5
    readonly property real margin: 3 * light.sigma
    readonly property alias strength: rule.strength
    // The software scene graph shows the glow still: re-blurring it every frame would cost more
    // than the whole page.
    readonly property bool stillScene: GraphicsInfo.api === GraphicsInfo.Software

    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].height : 0

    AuthBrandLightState {
        id: rule
        active: light.active
        buttonEnabled: light.reacts
        hovered: hover.hovered
        focused: holder.activeFocus
        colorCount: light.colors.length
    }

    // The sweep keeps its angle while it stands, and goes on from there.
    property bool everSwept: false
    Connections {
        target: rule
        function onSweepsChanged() {
            if (rule.sweeps)
                light.everSwept = true;
        }
    }
    NumberAnimation {
        target: light
        property: "turn"
        from: 0
        to: 1
        duration: 4000
        loops: Animation.Infinite
        running: !light.stillScene && (light.everSwept || rule.sweeps)
        paused: running && !(rule.sweeps && light.visible)
    }

    Item {
        id: glow
        objectName: "brandGlow"
        x: 8 - light.margin
        y: 8 - light.margin
        width: light.width + 2 * light.margin
        height: light.height + 2 * light.margin
        z: -1
        opacity: rule.strength
        enabled: false

        Behavior on opacity  {
            NumberAnimation {
                duration: 300
                easing.type: rule.strength > 0 ? Easing.OutCubic : Easing.InCubic
            }
        }

        Loader {
            anchors.fill: parent
            active: glow.opacity > 0 && light.colors.length > 0
            sourceComponent: light.stillScene ? still : program
        }

        Component {
            id: still

            AuthStillGlow {
                colors: light.colors
                turn: light.turn
                sigma: light.sigma
                radius: 12
            }
        }

        Component {
            id: program

            ShaderEffect {
                readonly property size itemSize: Qt.size(width, height)
                readonly property real margin: light.margin
                readonly property real sigma: light.sigma
                readonly property real radius: 12
                readonly property real turn: light.turn
                readonly property real colorCount: Math.min(4, light.colors.length)
                readonly property color color0: light.colors.length > 0 ? light.colors[0] : "transparent"
                readonly property color color1: light.colors.length > 1 ? light.colors[1] : color0
                readonly property color color2: light.colors.length > 2 ? light.colors[2] : color0
                readonly property color color3: light.colors.length > 3 ? light.colors[3] : color0
                fragmentShader: "qrc:/Lyrette/Auth/views/shaders/brand_light.frag.qsb"
            }
        }
    }

    FocusScope {
        id: holder
        anchors.fill: parent
    }

    HoverHandler {
        id: hover
    }

    PointHandler {
        id: pointer
        property int tracked: -1
        onActiveChanged: {
            if (pointer.active) {
                pointer.tracked = pointer.point.id;
                rule.pointerDown(pointer.point.id, pointer.point.position.x, pointer.point.position.y);
            } else {
                rule.pointerEnd(pointer.tracked);
            }
        }
        onPointChanged: if (pointer.active)
            rule.pointerMove(pointer.point.id, pointer.point.position.x, pointer.point.position.y)
    }
}
