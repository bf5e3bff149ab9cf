import QtQuick
import Lyrette.Core

// The line naming the letter this one answers, with a button that stops answering.
Item {
    id: line

    property string mediaName
    property var onDrop: null

    implicitWidth: 16 + 6 + label.implicitWidth + 4 + drop.implicitWidth
    implicitHeight: Math.max(label.implicitHeight, drop.implicitHeight)

    IconGlyph {
        id: icon
        name: "reply"
        size: 16
        color: AppThemeContext.colors.onSurfaceVariant
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        id: label
        objectName: "replyText"
        x: icon.width + 6
        width: line.width - x - 4 - drop.width
        anchors.verticalCenter: parent.verticalCenter
        text: LocaleScope.texts.composerReplyContext(line.mediaName)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font: AppThemeContext.textMuted.bodySmall.font
        color: AppThemeContext.textMuted.bodySmall.color
    }
    GlyphButton {
        id: drop
        objectName: "replyDrop"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        variant: "ghost"
        icon: "close"
        iconSize: 16
        tooltip: LocaleScope.texts.composerReplyDrop
        action: typeof line.onDrop === "function" ? line.onDrop : null
    }
}
