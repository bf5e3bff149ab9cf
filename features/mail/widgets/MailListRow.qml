import QtQuick
import Lyrette.Core

// The shared row of the mail list: the avatar, then the title (with the pin mark and the time)
// over the subtitle (with the badge). Announced as a button named by the title, with its
// selected state and the news as its description. Every part sits straight in the row's body:
// a list builds and moves each item of every row it shows.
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

    // The theme is read here once: each item below that asked for it itself would keep its own
    // watch over every ancestor, a cost paid again by every row the list builds.
    readonly property var colors: AppThemeContext.colors
    readonly property var timeStyle: AppThemeContext.textMuted.labelSmall
    readonly property color ground: row.selected ? AppThemeContext.selected(AppThemeContext.colors.surface) : AppThemeContext.colors.surface
    readonly property real rowHeight: Math.max(72, AppThemeContext.tapZone + 16)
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

        // The two lines, centred together.
        readonly property real linesX: face.x + face.width + 12
        readonly property real linesWidth: body.width - body.linesX - 16
        readonly property real linesY: Math.round((body.height - titleText.implicitHeight - 2 - subtitleText.implicitHeight) / 2)

        Rectangle {
            visible: row.selected
            anchors.fill: parent
            radius: 16
            color: row.ground
        }

        // The person's avatar at row size; the self row shows its own glyph, no picture and no
        // initial.
        UserAvatar {
            id: face
            objectName: "rowAvatar"
            x: 12
            y: Math.round((body.height - height) / 2)
            size: UserAvatarSize.Row
            name: row.isSelf ? "" : row.title
            image: row.isSelf ? "" : row.avatarUrl
            glyph: row.isSelf ? "bookmark" : ""
            Accessible.ignored: true
        }

        // The marks few rows carry are built only for those.
        Loader {
            active: row.newDot
            x: face.x + face.width - 8
            y: face.y + 1
            sourceComponent: StatusDot {
                objectName: "newDot"
                fill: row.colors.primary
                borderColor: row.colors.surface
            }
        }

        Text {
            id: titleText
            objectName: "rowTitle"
            x: body.linesX
            y: body.linesY
            width: Math.min(implicitWidth, body.linesWidth - (pin.active ? pin.width + 6 : 0) - (timeText.visible ? timeText.implicitWidth + 8 : 0))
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
            x: titleText.x + titleText.width + 6
            anchors.verticalCenter: titleText.verticalCenter
            sourceComponent: IconGlyph {
                objectName: "pinMark"
                name: "push_pin"
                size: 14
                color: row.colors.onSurfaceVariant
                Accessible.ignored: false
                Accessible.role: Accessible.StaticText
                Accessible.name: LocaleScope.texts.mailRowPinnedLabel
            }
        }

        Text {
            id: timeText
            objectName: "rowTime"
            visible: row.time !== ""
            x: body.linesX + body.linesWidth - implicitWidth
            anchors.baseline: titleText.baseline
            text: row.time
            textFormat: Text.PlainText
            font: row.timeStyle.font
            color: row.timeStyle.color
        }

        Loader {
            id: glyph
            active: row.eventGlyph !== ""
            visible: active
            x: body.linesX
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
            x: body.linesX + (glyph.active ? glyph.width + 4 : 0)
            y: body.linesY + titleText.implicitHeight + 2
            width: body.linesX + body.linesWidth - x - (badge.active ? badge.width + 8 : 0)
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
            x: body.linesX + body.linesWidth - width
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
