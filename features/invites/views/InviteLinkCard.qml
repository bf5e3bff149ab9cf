import QtQuick
import Lyrette.Core
import Lyrette.Invites

// One of the user's links: its letter, the link to copy, its limit, Share and QR code, and
// revoking it after a confirmation. Counts follow the invites state; a link no longer in the
// list is still shown as it was opened.
InviteCardFrame {
    id: card
    objectName: "inviteLinkCard"

    // The invite as the list gave it ({id, link, title, ...}).
    property var opened: ({})
    property bool confirming: false
    readonly property var invite: InvitesSheet.invite(card.invitesState, card.opened, LocaleScope.texts)
    readonly property bool revoking: card.invitesState.revokingId !== "" && card.invitesState.revokingId === card.invite.id

    title: card.invite.title || ""
    back: true

    Row {
        visible: card.invite.hasLetter === true
        width: parent.width
        spacing: 8
        bottomPadding: 12

        IconGlyph {
            anchors.verticalCenter: parent.verticalCenter
            name: "album"
            size: 18
            color: AppThemeContext.colors.onSurfaceVariant
        }

        Text {
            width: parent.width - 26
            anchors.verticalCenter: parent.verticalCenter
            text: card.invite.letterLine || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: AppThemeContext.textTheme.bodyMedium.color
            font: AppThemeContext.textTheme.bodyMedium.font
        }
    }

    TappableArea {
        objectName: "inviteLinkBox"
        width: parent.width
        radius: 16
        focus: true
        accessibleName: card.invite.link || ""
        action: function () {
            ToasterScope.copyWithNotice(LocaleScope.texts.inviteLinkCopied, card.invite.link);
        }

        Rectangle {
            width: card.width - 48
            height: 48
            radius: 16
            color: AppThemeContext.colors.surfaceContainerLowest
            border.width: 1
            border.color: AppThemeContext.colors.outlineVariant

            Text {
                x: 16
                width: parent.width - 16 - 44
                anchors.verticalCenter: parent.verticalCenter
                text: card.invite.link || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: AppThemeContext.textTheme.bodyMedium.color
                font: AppThemeContext.textTheme.bodyMedium.font
            }

            IconGlyph {
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                name: "content_copy"
                size: 18
                color: AppThemeContext.colors.onSurfaceVariant
            }
        }
    }

    Item {
        width: parent.width
        height: 48

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            IconGlyph {
                anchors.verticalCenter: parent.verticalCenter
                name: "group"
                size: 18
                color: AppThemeContext.colors.onSurfaceVariant
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: LocaleScope.texts.inviteLimitLabel
                textFormat: Text.PlainText
                color: AppThemeContext.textTheme.bodyMedium.color
                font: AppThemeContext.textTheme.bodyMedium.font
            }
        }

        Text {
            objectName: "inviteLimitText"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: card.invite.limitText || ""
            textFormat: Text.PlainText
            color: AppThemeContext.textMuted.bodyMedium.color
            font: AppThemeContext.textMuted.bodyMedium.font
        }
    }

    Row {
        width: parent.width
        spacing: 12

        InviteButton {
            id: shareButton
            objectName: "inviteShare"
            width: (parent.width - 12) / 2
            variant: "primary"
            glyph: "share"
            text: LocaleScope.texts.inviteShareButton
            action: function () {
                InvitesSheet.share(shareButton, card.invite.link);
            }
        }

        InviteButton {
            objectName: "inviteQr"
            width: (parent.width - 12) / 2
            variant: "outline"
            glyph: "qr_code"
            text: LocaleScope.texts.inviteQrButton
            action: function () {
                card.show("InviteQrCard", {
                        "invite": card.invite
                    });
            }
        }
    }

    Item {
        width: 1
        height: 16
    }

    StateCrossfade {
        id: revokeArea
        width: parent.width
        sizeDuration: 200
        content: card.confirming ? confirmFace : revokeFace
        // Keyed on the face itself, so the key never changes before the content does.
        stateKey: revokeArea.content
    }

    Component {
        id: revokeFace

        Item {
            implicitWidth: card.width - 48
            implicitHeight: revokeButton.height

            InviteButton {
                id: revokeButton
                objectName: "inviteRevoke"
                anchors.horizontalCenter: parent.horizontalCenter
                variant: "ghost"
                destructiveText: true
                glyph: "link_off"
                text: LocaleScope.texts.inviteRevokeButton
                action: function () {
                    card.confirming = true;
                }
            }
        }
    }

    Component {
        id: confirmFace

        Column {
            objectName: "inviteRevokeConfirm"
            width: card.width - 48
            spacing: 8

            Text {
                width: parent.width
                text: LocaleScope.texts.inviteRevokeTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppThemeContext.textTheme.titleSmall.color
                font: AppThemeContext.textTheme.titleSmall.font
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                width: parent.width
                text: LocaleScope.texts.inviteRevokeDescription
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppThemeContext.textMuted.bodyMedium.color
                font: AppThemeContext.textMuted.bodyMedium.font
            }

            Row {
                width: parent.width
                spacing: 12
                topPadding: 4

                InviteButton {
                    objectName: "inviteRevokeCancel"
                    width: (parent.width - 12) / 2
                    variant: "outline"
                    text: LocaleScope.texts.inviteRevokeCancel
                    action: card.revoking ? null : function () {
                        card.confirming = false;
                    }
                }

                InviteButton {
                    objectName: "inviteRevokeConfirmButton"
                    width: (parent.width - 12) / 2
                    variant: "destructive"
                    focus: true
                    text: LocaleScope.texts.inviteRevokeButton
                    busy: card.revoking
                    action: card.revoking ? null : function () {
                        InvitesSheet.revoke(card, card.scope, card.invite.id);
                    }
                }
            }
        }
    }
}
