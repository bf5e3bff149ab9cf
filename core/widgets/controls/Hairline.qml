import QtQuick
import Lyrette.Core

// A one-pixel divider in the outline-variant colour along its axis.
Rectangle {
    property bool vertical: false

    implicitWidth: vertical ? 1 : (parent ? parent.width : 0)
    implicitHeight: vertical ? (parent ? parent.height : 0) : 1
    color: AppThemeContext.colors.outlineVariant
    Accessible.ignored: true
}
