import QtQuick
import Lyrette.Core
import Lyrette.Auth

// Sign in, sign up or ask for a password-reset mail with an e-mail address and a password.
// The form validates its fields; valid input goes to the page's auth controller and failures
// show in the page's banner. Enter in the address moves on to the password; Enter in the
// password submits. The fields stay editable while the page is busy.
FocusScope {
    id: form

    // The page's controller (AuthScreenController).
    property AuthScreenController screen: null
    property bool active: false
    property bool busy: false
    // The mode the form opens in; read once.
    property bool initialRegistering: false

    implicitWidth: 320
    implicitHeight: column.implicitHeight

    // The address takes the keyboard when the form is shown.
    Component.onCompleted: email.forceActiveFocus()

    AuthEmailFormController {
        id: logic
        objectName: "emailFormLogic"
        screen: form.screen
        initialRegistering: form.initialRegistering
        onFieldRefused: field => (field === 0 ? email : password).input.forceActiveFocus(Qt.OtherFocusReason)
    }

    // A submit the services refused: the keyboard goes back to the address, which reads the
    // banner's failure with it.
    Connections {
        target: form.screen
        function onRevealBanner() {
            if (form.screen.emailOpen)
                email.input.forceActiveFocus(Qt.OtherFocusReason);
        }
    }

    Column {
        id: column
        width: form.width

        InkSegmented {
            objectName: "authModeSelector"
            width: parent.width
            accessibleName: LocaleScope.texts.authModeChoice
            labels: [LocaleScope.texts.authModeSignIn, LocaleScope.texts.authModeRegister]
            selectedIndex: logic.registering ? 1 : 0
            enabled: !form.busy
            onChanged: index => logic.selectMode(index)
        }

        Item {
            width: 1
            height: 24
        }

        AppTextField {
            id: email
            objectName: "authEmailField"
            width: parent.width
            focus: true
            label: LocaleScope.texts.authEmailLabel
            hint: LocaleScope.texts.authEmailHint
            error: logic.emailError
            spokenDescription: form.screen ? form.screen.failureText : ""
            // The input is typed as a plain item: its hints are set on the text input itself.
            Component.onCompleted: email.input.inputMethodHints = Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            onTextChanged: logic.emailChanged(email.text)
            submitted: function () {
                password.forceActiveFocus(Qt.TabFocusReason);
            }
        }

        Item {
            width: 1
            height: 24
        }

        AppTextField {
            id: password
            objectName: "authPasswordField"
            width: parent.width
            password: true
            label: LocaleScope.texts.authPasswordLabel
            error: logic.passwordError
            autofillHint: logic.autofillHint
            onTextChanged: logic.passwordChanged(password.text)
            submitted: function () {
                if (!form.busy)
                    logic.submit();
            }
        }

        AuthUnfold {
            width: parent.width
            topPadding: 8
            content: logic.registering ? null : forgot
        }

        Item {
            width: 1
            height: 24
        }

        AuthBrandLight {
            width: parent.width
            active: form.active
            colors: [AppThemeContext.colors.primary]
            reacts: !form.busy

            TappableArea {
                id: submit
                objectName: "authSubmit"
                width: parent.width
                radius: 12
                accessibleName: logic.registering ? LocaleScope.texts.authCreateAccount : LocaleScope.texts.authSignIn
                action: form.busy ? null : function () {
                    logic.submit();
                }

                Rectangle {
                    width: submit.width
                    height: Math.max(AppThemeContext.tapZone, 40)
                    radius: 12
                    color: AppThemeContext.colors.primary
                    opacity: form.busy ? 0.5 : 1

                    StateCrossfade {
                        anchors.centerIn: parent
                        width: parent.width - 32
                        stateKey: logic.registering
                        content: Component {
                            Text {
                                text: logic.registering ? LocaleScope.texts.authCreateAccount : LocaleScope.texts.authSignIn
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignHCenter
                                elide: Text.ElideRight
                                color: AppThemeContext.colors.onPrimary
                                font: AppThemeContext.textTheme.labelLarge.font
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: forgot

        Item {
            implicitHeight: link.height

            TappableArea {
                id: link
                objectName: "authForgotPassword"
                anchors.right: parent.right
                radius: 4
                accessibleName: LocaleScope.texts.authForgotPassword
                action: form.busy ? null : function () {
                    logic.forgotPassword();
                }

                Text {
                    leftPadding: 4
                    rightPadding: 4
                    topPadding: 2
                    bottomPadding: 2
                    text: LocaleScope.texts.authForgotPassword
                    textFormat: Text.PlainText
                    color: AppThemeContext.textMuted.labelMedium.color
                    font: AppThemeContext.textMuted.labelMedium.font
                }
            }
        }
    }
}
