import QtQuick
import Lyrette.Core

// The shared row of the mail list: the avatar, then the title (with the pin mark and the time)
// over the subtitle (with the badge). Announced as a button named by the title, with its
// selected state and the news as its description.
TappableArea {
    id: row

    property string title
    property string subtitle
    // An icon-font glyph before the subtitle, and whether it takes the accent colour.
    property string eventGlyph
    property bool eventAccent: false
    property string time
    property bool pinned: false
    property bool selected: false
    property bool emphasized: false
    property int badgeCount: 0
    property string badgeReaction
    property string value
    property bool newDot: false
    property bool isSelf: false
    // The person's picture.
    property string avatarUrl
    // Extra accessible children (the row's actions).
    default property alias extra: extras.data

    // The theme is read here once: each item below that asked for it itself would keep its own
    // watch over every ancestor, a cost paid again by every row the list builds.
    readonly property var colors: AppThemeContext.colors
    readonly property var timeStyle: AppThemeContext.textMuted.labelSmall
    readonly property color ground: row.selected ? AppThemeContext.selected(AppThemeContext.colors.surface) : AppThemeContext.colors.surface
    readonly property real rowHeight: Math.max(72, AppThemeContext.tapZone + 16)
    readonly property string pinnedLabel: LocaleScope.texts.mailRowPinnedLabel
    readonly property var titleStyle: row.emphasized ? AppThemeContext.textTheme.titleSmall : AppThemeContext.textTheme.bodyLarge
    readonly property var lineStyle: row.emphasized ? AppThemeContext.textTheme.bodyMedium : AppThemeContext.textMuted.bodyMedium

    accessibleName: row.title
    Accessible.description: row.value
    Accessible.selectable: true
    Accessible.selected: row.selected

    Item {
        id: body
        width: row.width
        height: row.rowHeight

        Rectangle {
            visible: row.selected
            anchors.fill: parent
            radius: 16
            color: row.ground
        }

        // The person's avatar at row size; the self row shows its own glyph, no picture and no
        // initial.
        Item {
            id: avatar
            objectName: "rowAvatar"
            x: 12
            width: face.implicitWidth
            height: face.implicitHeight
            anchors.verticalCenter: parent.verticalCenter

            UserAvatar {
                id: face
                size: UserAvatarSize.Row
                name: row.isSelf ? "" : row.title
                image: row.isSelf ? "" : row.avatarUrl
                glyph: row.isSelf ? "bookmark" : ""
                Accessible.ignored: true
            }

            // The marks few rows carry are built only for those.
            Loader {
                active: row.newDot
                x: parent.width - 8
                y: 1
                sourceComponent: StatusDot {
                    objectName: "newDot"
                    fill: row.colors.primary
                    borderColor: row.colors.surface
                }
            }
        }

        Item {
            id: lines
            x: avatar.x + avatar.width + 12
            width: parent.width - x - 16
            height: titleLine.height + 2 + subtitleLine.height
            anchors.verticalCenter: parent.verticalCenter

            Item {
                id: titleLine
                width: parent.width
                height: titleText.implicitHeight

                Text {
                    id: titleText
                    objectName: "rowTitle"
                    width: Math.min(implicitWidth, parent.width - (pin.visible ? pin.width + 6 : 0) - (timeText.visible ? timeText.implicitWidth + 8 : 0))
                    text: row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: row.titleStyle.font
                    color: row.emphasized ? row.colors.onSurface : row.titleStyle.color
                }

                Loader {
                    id: pin
                    active: row.pinned
                    visible: active
                    x: titleText.width + 6
                    anchors.verticalCenter: titleText.verticalCenter
                    sourceComponent: IconGlyph {
                        objectName: "pinMark"
                        name: "push_pin"
                        size: 14
                        color: row.colors.onSurfaceVariant
                        Accessible.ignored: false
                        Accessible.role: Accessible.StaticText
                        Accessible.name: row.pinnedLabel
                    }
                }

                Text {
                    id: timeText
                    objectName: "rowTime"
                    visible: row.time !== ""
                    anchors.right: parent.right
                    anchors.baseline: titleText.baseline
                    text: row.time
                    textFormat: Text.PlainText
                    font: row.timeStyle.font
                    color: row.timeStyle.color
                }
            }

            Item {
                id: subtitleLine
                y: titleLine.height + 2
                width: parent.width
                height: subtitleText.implicitHeight

                Loader {
                    id: glyph
                    active: row.eventGlyph !== ""
                    visible: active
                    anchors.verticalCenter: subtitleText.verticalCenter
                    sourceComponent: IconGlyph {
                        name: row.eventGlyph
                        size: row.lineStyle.font.pixelSize > 0 ? row.lineStyle.font.pixelSize : 14
                        color: row.eventAccent ? row.colors.primary : row.colors.onSurfaceVariant
                    }
                }

                Text {
                    id: subtitleText
                    objectName: "rowSubtitle"
                    x: glyph.visible ? glyph.width + 4 : 0
                    width: parent.width - x - (badge.visible ? badge.width + 8 : 0)
                    text: row.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: row.lineStyle.font
                    color: row.emphasized ? row.colors.onSurface : row.lineStyle.color
                }

                // Built only for a row with news.
                Loader {
                    id: badge
                    active: row.badgeCount > 0 || row.badgeReaction !== ""
                    visible: active
                    anchors.right: parent.right
                    anchors.verticalCenter: subtitleText.verticalCenter
                    sourceComponent: StatusBadge {
                        objectName: "rowBadge"
                        count: row.badgeCount
                        reaction: row.badgeReaction
                        ground: row.ground
                    }
                }
            }
        }

        Item {
            id: extras
            anchors.fill: parent
        }
    }
}
