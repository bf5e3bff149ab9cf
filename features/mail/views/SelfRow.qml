import QtQuick
import Lyrette.Core
import Lyrette.Mail

// The user's own row: the self avatar, "You", the latest letter to oneself; never pinned,
// emphasized or badged. It stands in the list's centred column like the friends' rows, and
// its avatar flies to the conversation's capsule and back (the row holds its hero tag).
DepartingRow {
    id: entry

    // The screen's self row (a MailRow) and its time as the list formats it.
    property alias row: self.row
    property alias time: self.time
    property var screen: null
    // The row's own button, where the keyboard lands when the row leads the list.
    readonly property Item mainControl: self

    objectName: "selfRow"
    columnWidth: 664
    columnMargin: 8

    MailListRow {
        id: self
        heroTagged: true
        active: entry.screen !== null
        onActivated: entry.screen.openSelf()
    }
}
