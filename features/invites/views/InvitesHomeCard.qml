import QtQuick
import Lyrette.Core
import Lyrette.Invites

// The invites sheet's first card: invite a friend, accept a friend's link, and the user's own
// links while there are any. Opened with a door, it shows that card over itself at once.
InviteCardFrame {
    id: card
    objectName: "invitesHomeCard"

    // "create", "accept" or "" (none).
    property string door: ""

    title: LocaleScope.texts.mailSectionInvites

    // Right after the first frame, so the door's card stands over this one.
    function openDoor() {
        if (card.door === "create")
            card.show("InviteCreateCard");
        else if (card.door === "accept")
            card.show("InviteAcceptCard");
    }

    Component.onCompleted: Qt.callLater(card.openDoor)

    InviteTile {
        objectName: "inviteFlowInvite"
        focus: true
        glyph: "person_add"
        title: LocaleScope.texts.inviteFlowInvite
        action: function () {
            card.show("InviteCreateCard");
        }
    }

    InviteTile {
        objectName: "inviteFlowInvited"
        glyph: "move_to_inbox"
        title: LocaleScope.texts.inviteFlowInvited
        action: function () {
            card.show("InviteAcceptCard");
        }
    }

    InviteTile {
        objectName: "inviteFlowInvites"
        visible: card.invitesState.count > 0
        glyph: "link"
        title: LocaleScope.texts.inviteFlowInvites
        detail: String(card.invitesState.count)
        action: visible ? function () {
            card.show("InviteLinksCard");
        } : null
    }
}
