import QtQuick
import Lyrette.Core
import Lyrette.Invites

// "My invites": every link of the user, with what it carries and how many joined; a row opens
// the link's card.
InviteCardFrame {
    id: card
    objectName: "inviteLinksCard"

    readonly property var rows: InvitesSheet.rows(card.invitesState, LocaleScope.texts)

    title: LocaleScope.texts.inviteFlowInvites
    back: true

    Text {
        objectName: "invitesEmpty"
        visible: card.rows.length === 0
        width: parent.width
        text: LocaleScope.texts.mailInvitesEmptyPreview
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: AppThemeContext.textMuted.bodyMedium.color
        font: AppThemeContext.textMuted.bodyMedium.font
    }

    Repeater {
        model: card.rows

        InviteTile {
            required property var modelData
            required property int index
            objectName: "inviteRow"
            focus: index === 0
            glyph: modelData.hasLetter ? "album" : "link"
            title: modelData.title
            subtitle: modelData.subtitle
            action: function () {
                card.show("InviteLinkCard", {
                        "opened": modelData
                    });
            }
        }
    }
}
