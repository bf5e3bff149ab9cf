import QtQuick
import Lyrette.Core

// Clips its content and lets it dissolve into the ground at both ends, each band while content
// goes on past that end.
Item {
    id: dissolve

    property color color: AppThemeContext.colors.surface
    property real band: 48
    property bool startShown: true
    property bool endShown: true
    // Room left clear at each side (a rounded ground's corners).
    property real sideInset: 0
    default property alias content: body.data

    clip: true

    Item {
        id: body
        anchors.fill: parent
    }

    Repeater {
        model: [0, 1]

        Rectangle {
            required property int modelData
            objectName: modelData === 0 ? "dissolveStart" : "dissolveEnd"
            visible: modelData === 0 ? dissolve.startShown : dissolve.endShown
            x: dissolve.sideInset
            y: modelData === 0 ? 0 : dissolve.height - dissolve.band
            width: dissolve.width - 2 * dissolve.sideInset
            height: dissolve.band
            enabled: false
            rotation: modelData === 0 ? 0 : 180
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: Qt.rgba(dissolve.color.r, dissolve.color.g, dissolve.color.b, 1)
                }
                GradientStop {
                    position: 0.25
                    color: Qt.rgba(dissolve.color.r, dissolve.color.g, dissolve.color.b, 0.8)
                }
                GradientStop {
                    position: 0.5
                    color: Qt.rgba(dissolve.color.r, dissolve.color.g, dissolve.color.b, 0.45)
                }
                GradientStop {
                    position: 1
                    color: Qt.rgba(dissolve.color.r, dissolve.color.g, dissolve.color.b, 0)
                }
            }
        }
    }
}
