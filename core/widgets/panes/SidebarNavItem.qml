import QtQuick
import Lyrette.Core

// One row of the sidebar: the tab's glyph (with its key hint and news badge) and a label that
// fades away as the sidebar narrows to icons. The primary row is filled; a selected row sits on
// the selection wash.
Item {
    id: item

    property string glyph
    property string label
    property bool selected: false
    property var action: null
    property bool primary: false
    property bool hasNew: false
    property int unreadCount: 0
    property string command

    readonly property color ground: AppThemeContext.colors.surfaceContainerLowest
    readonly property string badgeText: item.unreadCount >= 1 ? LocaleScope.texts.mailUnreadLetters(item.unreadCount) : item.hasNew ? LocaleScope.texts.commonHasNew : ""
    readonly property var chord: KeyHintsScope.hints && item.command !== "" && KeyHintsScope.hints.chords[item.command] ? KeyHintsScope.hints.chords[item.command] : []

    implicitWidth: 220
    implicitHeight: AppThemeContext.tapZone + 4

    TappableArea {
        id: tap
        objectName: "navItem"
        x: 8
        y: 2
        width: item.width - 16
        height: AppThemeContext.tapZone
        radius: 12
        action: item.action
        accessibleName: item.label
        Accessible.selectable: true
        Accessible.selected: item.selected
        Accessible.description: item.badgeText

        Rectangle {
            width: tap.width
            height: tap.height
            radius: 12
            color: item.primary ? AppThemeContext.colors.primary : item.selected ? AppThemeContext.selected(item.ground) : "transparent"

            Row {
                anchors.fill: parent

                Item {
                    width: 40
                    height: parent.height

                    KeyHintGlyph {
                        anchors.centerIn: parent
                        command: item.command

                        TabGlyph {
                            icon: item.glyph
                            hasNew: item.hasNew
                            count: item.unreadCount
                            ground: item.ground
                            iconColor: item.primary ? AppThemeContext.colors.onPrimary : item.selected ? AppThemeContext.colors.onSurface : AppThemeContext.colors.onSurfaceVariant
                        }
                    }
                }

                FadingLabel {
                    objectName: "navLabel"
                    width: parent.width - 40
                    height: parent.height
                    text: item.label
                    font: AppThemeContext.textTheme.labelLarge.font
                    color: item.primary ? AppThemeContext.colors.onPrimary : item.selected ? AppThemeContext.textTheme.labelLarge.color : AppThemeContext.textMuted.labelLarge.color
                }
            }
        }
    }

    HoverHandler {
        id: rest
    }

    // The label and, when the command has one, its whole chord.
    Rectangle {
        objectName: "navTooltip"
        property bool elapsed: false
        visible: rest.hovered && elapsed
        z: 100
        x: tap.x + 40
        y: item.height
        width: tipRow.implicitWidth + 16
        height: tipRow.implicitHeight + 8
        radius: 8
        color: AppThemeContext.colors.surfaceContainerHigh
        border.width: 1
        border.color: AppThemeContext.colors.outlineVariant
        Accessible.ignored: true

        Timer {
            interval: 300
            running: rest.hovered
            onTriggered: parent.elapsed = true
            onRunningChanged: if (!running)
                parent.elapsed = false
        }

        Row {
            id: tipRow
            anchors.centerIn: parent
            spacing: 8

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: item.label
                textFormat: Text.PlainText
                font: AppThemeContext.textTheme.bodyMedium.font
                color: AppThemeContext.colors.onSurface
            }

            KeyChord {
                anchors.verticalCenter: parent.verticalCenter
                visible: item.chord.length > 0
                labels: item.chord
            }
        }
    }
}
