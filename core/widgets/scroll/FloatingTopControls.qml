import QtQuick
import Lyrette.Core

// The floating row in the title strip: a leading control, space, then the trailing controls
// 8 px apart. Without any control it takes no space.
Item {
    id: row

    property Component leading: null
    property list<Component> trailing

    readonly property bool empty: row.leading === null && row.trailing.length === 0

    visible: !row.empty
    x: WindowChromeScope.lineSpanLeft
    y: WindowChromeScope.controlTop
    width: row.empty ? 0 : (parent ? parent.width - WindowChromeScope.lineSpanLeft - WindowChromeScope.lineSpanRight : 0)
    height: row.empty ? 0 : AppThemeContext.tapZone

    Loader {
        active: row.leading !== null
        sourceComponent: row.leading
        anchors.verticalCenter: parent.verticalCenter
    }

    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Repeater {
            model: row.trailing

            Loader {
                required property Component modelData
                sourceComponent: modelData
            }
        }
    }
}
