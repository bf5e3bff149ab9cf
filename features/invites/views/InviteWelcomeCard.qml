import QtQuick
import Lyrette.Core
import Lyrette.Invites

// Asks a guest whether to accept an invite from someone new: the owner, what accepting does,
// the letter it brings. "Accept" closes the sheet with true, "Not now" with false.
FocusScope {
    id: card
    objectName: "inviteWelcomeCard"

    // {name, username, initial, hasLetter, vibe}
    property var preview: ({})

    focus: true
    width: parent ? parent.width : implicitWidth
    height: implicitHeight
    implicitWidth: body.implicitWidth
    implicitHeight: body.implicitHeight
    Accessible.role: Accessible.Dialog
    Accessible.name: LocaleScope.texts.inviteWelcomeHeader

    // Taps on the card's plain parts stay on it: the sheet's barrier below takes only those
    // outside. Controls on the card take their taps first.
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        grabPermissions: PointerHandler.ApprovesTakeOverByAnything
    }

    AppSheetBody {
        id: body

        scrolling: true

        SheetCardHeader {
            title: LocaleScope.texts.inviteWelcomeHeader
        }

        Item {
            width: 1
            height: 16
        }

        // The owner's avatar: hero size, ringed, the initial of the name.
        UserAvatar {
            anchors.horizontalCenter: parent.horizontalCenter
            name: card.preview.name || ""
            initial: card.preview.initial || "?"
            size: UserAvatarSize.Hero
            ringed: true
            Accessible.ignored: true
        }

        Item {
            width: 1
            height: 16
        }

        Text {
            objectName: "inviteWelcomeTitle"
            width: parent.width
            text: LocaleScope.texts.inviteWelcomeTitle(card.preview.name || "")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: AppThemeContext.textTheme.titleMedium.color
            font: AppThemeContext.textTheme.titleMedium.font
        }

        Text {
            width: parent.width
            topPadding: 4
            text: "@" + (card.preview.username || "")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            color: AppThemeContext.textMuted.bodyMedium.color
            font: AppThemeContext.textMuted.bodyMedium.font
        }

        Text {
            width: parent.width
            topPadding: 12
            text: LocaleScope.texts.inviteWelcomeBody
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: AppThemeContext.textMuted.bodyMedium.color
            font: AppThemeContext.textMuted.bodyMedium.font
        }

        Item {
            visible: card.preview.hasLetter === true
            width: parent.width
            height: letterRow.height + 12

            Row {
                id: letterRow
                objectName: "inviteWelcomeLetter"
                y: 12
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6

                IconGlyph {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "album"
                    size: 16
                    color: AppThemeContext.colors.onSurfaceVariant
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: LocaleScope.texts.inviteWelcomeLetter
                    textFormat: Text.PlainText
                    color: AppThemeContext.textTheme.bodyMedium.color
                    font: AppThemeContext.textTheme.bodyMedium.font
                }

                VibeIcon {
                    visible: (card.preview.vibe || "") !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    vibe: card.preview.vibe || ""
                    size: 16
                    color: AppThemeContext.colors.surfaceContainer
                }

                Text {
                    visible: (card.preview.vibe || "") !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    text: InvitesSheet.vibeLabel(card.preview.vibe || "", LocaleScope.texts)
                    textFormat: Text.PlainText
                    color: AppThemeContext.textMuted.bodyMedium.color
                    font: AppThemeContext.textMuted.bodyMedium.font
                }
            }
        }

        Item {
            width: 1
            height: 24
        }

        InviteButton {
            objectName: "inviteWelcomeAccept"
            width: parent.width
            focus: true
            variant: "primary"
            text: LocaleScope.texts.inviteWelcomeAccept
            action: function () {
                card.SheetStack.pop(true);
            }
        }

        Item {
            width: 1
            height: 8
        }

        InviteButton {
            objectName: "inviteWelcomeLater"
            width: parent.width
            variant: "ghost"
            text: LocaleScope.texts.inviteWelcomeLater
            action: function () {
                card.SheetStack.pop(false);
            }
        }
    }
}
