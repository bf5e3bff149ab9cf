import QtQuick
import Lyrette.Core

// A soft shade under the title strip that fades in as the content scrolls (progress 0..1).
Item {
    id: shadow

    property real progress: 0
    property color color: AppThemeContext.colors.surface
    property real topPadding: WindowChromeScope.chrome.present ? 56 : 0

    readonly property var stops: ViewMetrics.shadowStops(shadow.progress, shadow.topPadding)

    visible: shadow.progress > 0
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    height: ViewMetrics.shadowHeight(shadow.topPadding)
    enabled: false

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop {
                position: shadow.stops[0][0]
                color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.stops[0][1])
            }
            GradientStop {
                position: shadow.stops[1][0]
                color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.stops[1][1])
            }
            GradientStop {
                position: shadow.stops[2][0]
                color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.stops[2][1])
            }
            GradientStop {
                position: shadow.stops[3][0]
                color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.stops[3][1])
            }
        }
    }
}
