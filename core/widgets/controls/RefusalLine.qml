import QtQuick
import Lyrette.Core

// An inline refusal: the message (two lines at most) and a "Retry" that calls retry.
Row {
    id: line

    property string message
    property var retry: null

    spacing: 8

    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, (line.parent ? line.parent.width : 400) - retryArea.width - 8)
        text: line.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        color: AppThemeContext.textMuted.labelMedium.color
        font: AppThemeContext.textMuted.labelMedium.font
    }

    TappableArea {
        id: retryArea
        objectName: "refusalRetry"
        anchors.verticalCenter: parent.verticalCenter
        radius: 12
        action: line.retry
        accessibleName: LocaleScope.texts.commonRetry

        Item {
            width: retryText.implicitWidth + 16
            height: retryText.implicitHeight + 16

            Text {
                id: retryText
                anchors.centerIn: parent
                text: LocaleScope.texts.commonRetry
                textFormat: Text.PlainText
                color: AppThemeContext.textTheme.labelMedium.color
                font.family: AppThemeContext.textTheme.labelMedium.font.family
                font.pixelSize: AppThemeContext.textTheme.labelMedium.font.pixelSize
                font.weight: Font.Medium
            }
        }
    }
}
