import QtQuick
import Lyrette.Core

// Clips its content and lets it dissolve into the ground at both ends (48 px bands).
Item {
    id: dissolve

    property color color: AppThemeContext.colors.surface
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
            y: modelData === 0 ? 0 : dissolve.height - 48
            width: dissolve.width
            height: 48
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
