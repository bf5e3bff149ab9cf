import QtQuick
import Lyrette.Core
import Lyrette.Auth

// "Continue with Google", with the four-colour mark.
AuthSocialButton {
    objectName: "googleDoor"
    label: LocaleScope.texts.authContinueWithGoogle
    icon: Component {
        AuthGoogleMark {
            width: 24
            height: 24
        }
    }
}
