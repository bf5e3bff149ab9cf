import QtQuick
import Lyrette.Core

// The floating row in the title strip: a leading control, space, then the trailing controls
// 8 px apart. Without any control it takes no space; the trailing row is made only when there
// are trailing controls, as most pages have none.
Item {
    id: row

    property Component leading: null
    property list<Component> trailing

    readonly property bool hasTrailing: row.trailing.length > 0

    visible: row.leading !== null || row.hasTrailing
    x: WindowChromeScope.lineSpanLeft
    y: WindowChromeScope.controlTop
    width: !row.visible ? 0 : row.hasTrailing ? (parent ? parent.width - WindowChromeScope.lineSpanLeft - WindowChromeScope.lineSpanRight : 0) : control.width
    height: row.visible ? AppThemeContext.tapZone : 0

    Loader {
        id: control
        active: row.leading !== null
        sourceComponent: row.leading
        anchors.verticalCenter: parent.verticalCenter
    }

    Loader {
        active: row.hasTrailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: Row {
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
}
