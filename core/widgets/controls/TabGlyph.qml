import QtQuick
import Lyrette.Core

// A tab's glyph with its news: a loud badge with the count, or a dot when only something new.
Item {
    id: tab

    property string icon
    property color iconColor: AppThemeContext.colors.onSurface
    property bool hasNew: false
    property int count: 0
    property color ground: AppThemeContext.colors.surface

    implicitWidth: 20
    implicitHeight: 20

    IconGlyph {
        name: tab.icon
        size: 20
        color: tab.iconColor
    }

    StatusBadge {
        objectName: "tabBadge"
        visible: tab.count > 0
        x: 12
        y: -8
        count: tab.count
        loud: true
        ground: tab.ground
    }

    StatusDot {
        objectName: "tabDot"
        visible: tab.count <= 0 && tab.hasNew
        x: tab.width + 4 - width
        y: -2
        fill: AppThemeContext.colors.error
        borderColor: tab.ground
    }
}
