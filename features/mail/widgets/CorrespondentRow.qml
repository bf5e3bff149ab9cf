import QtQuick
import Lyrette.Core
import Lyrette.Mail

// A friend's row of the mail list: the shared row with the friend's news, inside the departing
// row that fades it out and collapses it while the friend leaves the list. Its context menu (send
// a track, pin, report, block) is built from the screen's state each time it opens: a hold, a
// secondary click, the Menu key or Shift+F10 on the focused row lift the row and open it.
DepartingRow {
    id: entry

    required property string rowId
    required property string title
    required property bool departing
    // The whole row (a MailRow) and its time as the list formats it.
    required property var mailRow
    required property string time
    // The page's MailScreenState.
    property var screen: null

    objectName: "mailRow-" + entry.rowId
    // Kept aside by the list for reuse: not drawn, and not read out.
    property bool pooled: false

    // A delegate taken for another person, or put aside, never keeps a menu open.
    onRowIdChanged: region.close()
    ListView.onPooled: {
        region.close();
        entry.pooled = true;
    }
    ListView.onReused: entry.pooled = false
    width: ListView.view ? ListView.view.width : implicitWidth
    departing: entry.departing

    ContextActionsRegion {
        id: region
        objectName: "mailRowMenu"
        width: Math.min(664, parent.width - 16)
        height: row.height
        anchors.horizontalCenter: parent.horizontalCenter
        enabled: !entry.departing && !entry.pooled
        label: entry.title
        title: entry.title
        actions: function () {
            return entry.screen ? entry.screen.contextActionsOf(entry.rowId) : undefined;
        }

        MailListRow {
            id: row
            objectName: "mailRowButton"
            Accessible.ignored: entry.pooled
            width: region.width
            row: entry.mailRow
            time: entry.time
            active: entry.screen !== null
            onActivated: entry.screen.open(entry.rowId)
        }

        // The avatar flies to the conversation's capsule and back.
        HeroTag {
            scope: row
            targetName: "rowAvatar"
            tag: ConversationHero.tagOf(entry.rowId)
            active: !entry.pooled && !entry.departing
        }
    }
}
