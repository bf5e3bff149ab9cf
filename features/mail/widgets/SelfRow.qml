import QtQuick
import Lyrette.Core
import Lyrette.Mail

// The user's own row: the self avatar, "You", the latest letter to oneself; never pinned,
// emphasized or badged.
Item {
    id: entry

    // The screen's selfRow: id, title, subtitle, time, selected, and the whole row as mailRow.
    property var row: ({})
    property var screen: null

    objectName: "selfRow"
    implicitHeight: self.height
    height: implicitHeight

    MailListRow {
        id: self
        width: Math.min(664, entry.width - 16)
        anchors.horizontalCenter: parent.horizontalCenter
        row: entry.row.mailRow
        time: entry.row.time || ""
        active: entry.screen !== null
        onActivated: entry.screen.open(entry.row.id)
    }

    // The self avatar flies to the conversation's capsule and back.
    HeroTag {
        scope: self
        targetName: "rowAvatar"
        tag: entry.row.id ? ConversationHero.tagOf(entry.row.id) : ""
    }
}
