import QtQuick
import Lyrette.Core
import Lyrette.Invites

// One invite link as a QR code to scan with a phone: the code, the link's host and path when
// it has a host, and a hint.
InviteCardFrame {
    id: card
    objectName: "inviteQrCard"

    // The invite as the link card shows it ({title, link, hasLetter, vibe}).
    property var invite: ({})
    readonly property string hostLine: InvitesSheet.hostLine(card.invite.link || "")

    title: card.invite.title || ""
    back: true

    InviteQrCode {
        id: code
        objectName: "inviteQrCode"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 320)  // the code is at most 320 px wide
        height: width
        visible: code.encoded
        data: card.invite.link || ""
        hasLetter: card.invite.hasLetter === true
        vibe: card.invite.vibe || ""
        Accessible.role: Accessible.Graphic
        Accessible.name: LocaleScope.texts.inviteQrSemantics
    }

    Item {
        width: 1
        height: 16
    }

    Text {
        objectName: "inviteQrHost"
        visible: card.hostLine !== ""
        width: parent.width
        bottomPadding: 8
        text: card.hostLine
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WrapAnywhere
        color: AppThemeContext.textTheme.bodyMedium.color
        font: AppThemeContext.textTheme.bodyMedium.font
    }

    Text {
        objectName: "inviteQrHint"
        width: parent.width
        text: LocaleScope.texts.inviteQrHint
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: AppThemeContext.textMuted.bodySmall.color
        font: AppThemeContext.textMuted.bodySmall.font
    }
}
