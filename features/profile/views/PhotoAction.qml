import QtQuick
import Lyrette.Core

// A text action under the profile photo, with a rounded highlight.
TappableArea {
    id: photoAction

    property string label
    property bool destructive: false

    radius: 8
    accessibleName: photoAction.label

    Text {
        leftPadding: 8
        rightPadding: 8
        topPadding: 4
        bottomPadding: 4
        text: photoAction.label
        textFormat: Text.PlainText
        font: AppThemeContext.textTheme.labelLarge.font
        color: photoAction.destructive ? AppThemeContext.colors.error : AppThemeContext.colors.primary
    }
}
