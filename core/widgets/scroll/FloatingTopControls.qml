import QtQuick
import Lyrette.Core

// The floating row in the title strip: the leading control, centred on the tap zone's height.
// Without a control it takes no space.
Item {
    id: row

    property Component leading: null

    visible: row.leading !== null
    x: WindowChromeScope.lineSpanLeft
    y: WindowChromeScope.controlTop
    width: row.visible ? control.width : 0
    height: row.visible ? AppThemeContext.tapZone : 0

    Loader {
        id: control
        active: row.leading !== null
        sourceComponent: row.leading
        anchors.verticalCenter: parent.verticalCenter
    }
}
