import QtQuick
import Lyrette.Core
import Lyrette.Invites

// What every invites card stands on: the scope it works with, its texts' state, and the
// scrolling sheet body under the header. A focus scope, so the sheet's focus lands inside.
FocusScope {
    id: frame

    // The shell's invites scope; the card reads and changes the invites through it.
    property InvitesScope scope: null
    // The invites state the card shows; the gallery gives its own sample.
    property var invitesState: frame.scope ? frame.scope.state : InvitesSheet.stateOf([])
    property alias title: header.title
    property alias back: header.back
    default property alias content: body.content

    focus: true
    width: parent ? parent.width : implicitWidth
    height: implicitHeight
    implicitWidth: body.implicitWidth
    implicitHeight: body.implicitHeight
    Accessible.role: Accessible.Dialog
    Accessible.name: header.title

    // Shows a card of this sheet over this one.
    function show(card, properties) {
        InvitesSheet.showCard(frame, frame.scope, card, properties || {});
    }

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
            id: header
        }

        Item {
            width: 1
            height: 16
        }
    }
}
