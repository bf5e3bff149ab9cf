import QtQuick
import Lyrette.Core
import Lyrette.Mail

// The user's own row: the self avatar, "You", the latest letter to oneself; never pinned,
// emphasized or badged.
Item {
    id: entry

    // The screen's selfRow: id, title, subtitle, time, selected.
    property var row: ({})
    property var screen: null

    objectName: "selfRow"
    implicitHeight: self.height
    height: implicitHeight

    MailListRow {
        id: self
        width: Math.min(664, entry.width - 16)
        anchors.horizontalCenter: parent.horizontalCenter
        isSelf: true
        title: entry.row.title || ""
        subtitle: entry.row.subtitle || ""
        time: entry.row.time || ""
        selected: entry.row.selected === true
        action: entry.screen ? function () {
            entry.screen.open(entry.row.id);
        } : null
    }

    // The self avatar flies to the conversation's capsule and back.
    HeroTag {
        scope: self
        targetName: "rowAvatar"
        tag: entry.row.id ? ConversationHero.tagOf(entry.row.id) : ""
    }
}
