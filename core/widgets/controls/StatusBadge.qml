import QtQuick
import Lyrette.Core

// A capsule with a count ("99+" from 100) or a reaction's glyph, washed in the tone over the
// surface below it. Quiet is the primary colour, loud the error colour.
Rectangle {
    id: badge

    property int count: 0
    // A reaction ("skip", "maybe", "good", "fire"); its glyph wins over the count.
    property string reaction
    property bool loud: false
    property color ground: AppThemeContext.colors.surface

    readonly property color tone: badge.loud ? AppThemeContext.colors.error : AppThemeContext.colors.primary
    readonly property var style: badge.loud ? AppThemeContext.textDestructive.labelSmall : AppThemeContext.textTheme.labelSmall
    // The tone's text colour, darkened or lightened where it would not read on the washed fill.
    readonly property color ink: AppThemeContext.readableText(badge.style.color, badge.color)

    implicitWidth: Math.max(16, (badge.reaction !== "" ? 12 : content.implicitWidth) + 8)
    implicitHeight: Math.max(16, content.implicitHeight)
    radius: height / 2
    color: AppThemeContext.wash(badge.tone, badge.ground)
    Accessible.ignored: true

    Text {
        id: content
        objectName: "badgeText"
        visible: badge.reaction === ""
        anchors.centerIn: parent
        text: ViewMetrics.badgeText(badge.count, LocaleScope.texts.commonCountOverflow)
        textFormat: Text.PlainText
        maximumLineCount: 1
        color: badge.ink
        font: badge.style.font
    }

    ReactionIcon {
        objectName: "badgeReaction"
        visible: badge.reaction !== ""
        anchors.centerIn: parent
        reaction: badge.reaction
        size: 12
        color: badge.ink
    }
}
