import QtQuick
import Lyrette.Core
import Lyrette.Invites

// "I was invited": pastes a friend's invite link from the clipboard and accepts it.
InviteCardFrame {
    id: card
    objectName: "inviteAcceptCard"

    title: LocaleScope.texts.inviteFlowInvited
    back: true

    Text {
        width: parent.width
        text: LocaleScope.texts.inviteAcceptHint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: AppThemeContext.textMuted.bodyMedium.color
        font: AppThemeContext.textMuted.bodyMedium.font
    }

    Item {
        width: 1
        height: 24
    }

    InviteButton {
        objectName: "invitePaste"
        width: parent.width
        focus: true
        variant: "primary"
        glyph: "content_paste"
        text: LocaleScope.texts.commonPasteFromClipboard
        action: function () {
            InvitesSheet.paste(card, card.scope);
        }
    }
}
