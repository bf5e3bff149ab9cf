import QtQuick
import Lyrette.Core

// A section's label: upper-cased, muted, label-small.
Text {
    property string label

    text: label.toLocaleUpperCase(Qt.locale(LocaleScope.texts.localeName))
    textFormat: Text.PlainText
    color: AppThemeContext.textMuted.labelSmall.color
    font: AppThemeContext.textMuted.labelSmall.font
    Accessible.role: Accessible.Heading
    Accessible.name: label
    // A group without a label has no heading to read.
    Accessible.ignored: label === ""
}
