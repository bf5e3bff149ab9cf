import QtQuick
import Lyrette.Core
import Lyrette.Mail

// A friend's row of the mail list: the shared row with the friend's news, inside the departing
// row that fades it out and collapses it while the friend leaves the list. Its context menu (send
// a track, pin, report, block) is built from the screen's state each time it opens: a hold, a
// secondary click, the Menu key or Shift+F10 on the focused row lift the row and open it.
// A list builds many rows: its hero tag and pin mark are made in C++ with the row, and being put
// aside by the list is heard there.
DepartingRow {
    id: entry

    required property string rowId
    required property string title
    required departing
    // The whole row (a MailRow) and its time as the list formats it.
    required property var mailRow
    required property string time
    // The page's MailScreenState.
    property var screen: null
    // The row's own button, where the keyboard lands when the row leads the list.
    readonly property Item mainControl: row

    // A delegate taken for another person, or put aside, never keeps a menu open.
    onRowIdChanged: region.close()
    onPooledChanged: region.close()
    fillsView: true
    columnWidth: 664
    columnMargin: 8

    ContextActionsRegion {
        id: region
        objectName: "mailRowMenu"
        // Lifted, it stands on the list's own surface above the dimmed list.
        previewColor: AppThemeContext.colors.surface
        fitsContent: true
        enabled: !entry.departing && !entry.pooled
        // Also its label.
        title: entry.title
        actions: function () {
            return entry.screen ? entry.screen.contextActionsOf(entry.rowId) : undefined;
        }

        // Its avatar flies to the conversation's capsule and back.
        MailListRow {
            id: row
            objectName: "mailRowButton"
            heroTagged: true
            row: entry.mailRow
            time: entry.time
            active: entry.screen !== null
            onActivated: entry.screen.open(entry.rowId)
        }
    }
}
