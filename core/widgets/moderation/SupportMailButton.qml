import QtQuick
import Lyrette.Core

// "Write to us": opens a mail to support, or copies the address with a notice when nothing
// opens mail links.
KitButton {
    id: button

    objectName: "supportMail"
    variant: "ghost"
    implicitHeight: 32
    accessibleName: LocaleScope.texts.supportWriteUs
    action: function () {
        ModerationViews.writeToSupport(button);
    }

    IconGlyph {
        anchors.verticalCenter: parent.verticalCenter
        name: "mail"
        size: 16
        color: AppThemeContext.colors.onSurfaceVariant
    }

    ButtonLabel {
        anchors.verticalCenter: parent.verticalCenter
        text: LocaleScope.texts.supportWriteUs
    }
}
