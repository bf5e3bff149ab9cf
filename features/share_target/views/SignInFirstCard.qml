import QtQuick
import Lyrette.Core

// Tells a signed-out user to sign in before sharing; "Got it" closes the sheets it sits in.
// A focus scope of its own, so that the sheet's focus lands on the button.
FocusScope {
    id: card

    focus: true

    width: parent ? parent.width : implicitWidth
    height: implicitHeight
    implicitWidth: body.implicitWidth
    implicitHeight: body.implicitHeight

    AppSheetBody {
        id: body

        scrolling: true

        SheetCardHeader {
            title: LocaleScope.texts.shareTargetSignInTitle
        }

        Item {
            width: 1
            height: 8
        }

        Text {
            width: parent.width
            text: LocaleScope.texts.shareTargetSignInBody
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppThemeContext.textMuted.bodyMedium.color
            font: AppThemeContext.textMuted.bodyMedium.font
        }

        Item {
            width: 1
            height: 24
        }

        KitButton {
            objectName: "signInFirstAction"
            focus: true
            accessibleName: LocaleScope.texts.shareTargetSignInAction
            action: function () {
                card.SheetStack.completeSheetFlow();
            }

            ButtonLabel {
                text: LocaleScope.texts.shareTargetSignInAction
            }
        }
    }
}
