import QtQuick
import Lyrette.Core

// One failure of the sign-in page: the alert mark and the message on an error-tinted ground,
// the support button when the message names the support address, and Copy link when the
// sign-in page could not be opened in a browser. An alert, so a new message is announced.
Rectangle {
    id: banner

    property string message
    // Given by the page's failure rule; set from unfoldKey when folded in by the page.
    property var unfoldKey
    property bool support: false
    // Copy link shows while linkOffered, and calls copyLink.
    property bool linkOffered: false
    property var copyLink: null

    onUnfoldKeyChanged: if (banner.unfoldKey !== undefined && banner.unfoldKey !== null)
        banner.message = String(banner.unfoldKey)

    readonly property color ground: Qt.tint(AppThemeContext.colors.surface, Qt.rgba(AppThemeContext.colors.error.r, AppThemeContext.colors.error.g, AppThemeContext.colors.error.b, 0.08))

    implicitWidth: 320
    implicitHeight: row.implicitHeight + 24
    radius: 8
    clip: true
    color: banner.ground
    border.width: 1
    border.color: Qt.tint(banner.ground, Qt.rgba(AppThemeContext.colors.error.r, AppThemeContext.colors.error.g, AppThemeContext.colors.error.b, 0.16))

    Accessible.role: Accessible.AlertMessage
    Accessible.name: banner.message

    Row {
        id: row
        x: 12
        y: 12
        width: banner.width - 24
        spacing: 8

        IconGlyph {
            name: "error_outline"
            size: 20
            color: AppThemeContext.colors.error
        }

        Column {
            width: row.width - 28
            spacing: 4

            Text {
                objectName: "authErrorMessage"
                width: parent.width
                text: banner.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppThemeContext.textDestructive.bodyMedium.color
                font: AppThemeContext.textDestructive.bodyMedium.font
            }

            SupportMailButton {
                visible: banner.support
            }

            KitButton {
                objectName: "authCopyFailedLink"
                visible: banner.linkOffered
                variant: "ghost"
                accessibleName: LocaleScope.texts.commonCopyLink
                action: banner.copyLink

                Text {
                    text: LocaleScope.texts.commonCopyLink
                    textFormat: Text.PlainText
                    color: AppThemeContext.colors.onSurface
                    font: AppThemeContext.textTheme.labelLarge.font
                }
            }
        }
    }
}
