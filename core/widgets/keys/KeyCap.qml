import QtQuick
import Lyrette.Core

// A key of a shortcut: plain (an outlined cap, the label or a 12 px glyph) or the small
// floating badge a glyph wears in its corner, highlighted while its shortcut is pressed.
Rectangle {
    id: cap

    property string glyph
    property string label
    property bool badge: false
    property bool highlighted: false

    readonly property color ground: AppThemeContext.colors.surfaceContainerHigh

    implicitWidth: content.implicitWidth + (cap.badge ? 8 : 12)
    implicitHeight: content.implicitHeight + (cap.badge ? 2 : 4)
    radius: 4
    border.width: 1
    border.color: cap.badge && cap.highlighted ? AppThemeContext.colors.primary : AppThemeContext.colors.outlineVariant
    color: !cap.badge ? "transparent" : cap.highlighted ? AppThemeContext.wash(AppThemeContext.colors.primary, cap.ground) : cap.ground

    Accessible.role: Accessible.StaticText
    Accessible.name: cap.label
    Accessible.ignored: cap.label === ""

    Behavior on color  {
        enabled: cap.badge
        ColorAnimation {
            duration: Motion.reduced ? 0 : 150
        }
    }
    Behavior on border.color  {
        enabled: cap.badge
        ColorAnimation {
            duration: Motion.reduced ? 0 : 150
        }
    }

    Item {
        id: content
        anchors.centerIn: parent
        implicitWidth: cap.label !== "" ? text.implicitWidth : icon.implicitWidth
        implicitHeight: cap.label !== "" ? text.implicitHeight : icon.implicitHeight
        width: implicitWidth
        height: implicitHeight

        Text {
            id: text
            objectName: "capLabel"
            visible: cap.label !== ""
            text: cap.label
            textFormat: Text.PlainText
            font: cap.badge ? AppThemeContext.textTheme.labelSmall.font : AppThemeContext.textTheme.labelMedium.font
            color: cap.badge ? AppThemeContext.textTheme.labelSmall.color : AppThemeContext.textTheme.labelMedium.color
        }

        IconGlyph {
            id: icon
            visible: cap.label === ""
            name: cap.glyph
            size: 12
            color: AppThemeContext.colors.onSurfaceVariant
        }
    }
}
