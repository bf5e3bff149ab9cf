import QtQuick
import Lyrette.Core
import Lyrette.Auth

// "Continue with Apple", with the logo of the icon font in near black.
AuthSocialButton {
    objectName: "appleDoor"
    label: LocaleScope.texts.authContinueWithApple
    icon: Component {
        IconGlyph {
            name: "apple"
            size: 24
            color: "#0A0A0A"
        }
    }
}
