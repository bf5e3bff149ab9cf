import QtQuick
import Lyrette.Core
import Lyrette.Library

// One row of the library's lists: the card in the reading column with its hairline (below
// the first card of a list or day group, above every other), fading out while it departs. The
// feed hands a row that left its cache to a letter that comes ("recycling" is set meanwhile).
DepartingRow {
    id: feedRow

    required property LibraryScreenState screenState
    required property string key
    // The row as last listed: a letter that has left keeps its last look while it goes.
    readonly property LibraryRowView row: rowView
    readonly property bool first: rowView.first
    readonly property Item mainControl: card.item ? card.item.mainControl : null

    departing: rowView.departing
    width: parent ? parent.width : 0

    LibraryRowView {
        id: rowView
        screenState: feedRow.screenState
        key: feedRow.key
    }

    Column {
        width: feedRow.width

        ContentColumn {
            visible: !feedRow.first
            width: parent.width
            height: visible ? 17 : 0
            Hairline {
                y: 8
                width: parent.width
            }
        }
        ContentColumn {
            width: parent.width
            height: implicitHeight
            Loader {
                id: card
                width: parent.width
                // No card while the screen is being torn down.
                sourceComponent: !feedRow.screenState ? null : feedRow.screenState.archiveView ? archived : library
            }
        }
        ContentColumn {
            visible: feedRow.first
            width: parent.width
            height: visible ? 17 : 0
            Hairline {
                y: 8
                width: parent.width
            }
        }
    }

    Component {
        id: library
        LibraryItemCard {
            screenState: feedRow.screenState
            letterId: feedRow.key
            row: feedRow.row
            recycling: feedRow.recycling
        }
    }

    Component {
        id: archived
        ArchivedItem {
            screenState: feedRow.screenState
            letterId: feedRow.key
            row: feedRow.row
        }
    }
}
