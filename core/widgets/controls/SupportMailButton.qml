import QtQuick
import Lyrette.Core

// "Write to us": a small ghost button with the mail mark that opens a mail to the support
// address, or copies the address when nothing opens mail links.
KitButton {
    id: button

    variant: "ghost"
    accessibleName: LocaleScope.texts.supportWriteUs
    action: function () {
        SupportMail.write(button);
    }

    IconGlyph {
        name: "mail_outline"
        size: 18
        anchors.verticalCenter: parent.verticalCenter
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: LocaleScope.texts.supportWriteUs
        textFormat: Text.PlainText
        color: AppThemeContext.colors.onSurface
        font: AppThemeContext.textTheme.labelLarge.font
    }
}
