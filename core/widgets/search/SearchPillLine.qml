import QtQuick
import Lyrette.Core

// Places the search field below the title strip, in the reading column, 8 px above what follows.
// The column keeps clear of the caption buttons: in a narrow window the title strip's buttons
// would otherwise cover the pill's trailing end.
Column {
    id: line

    default property alias field: column.content

    width: parent ? parent.width : implicitWidth
    Accessible.role: Accessible.Grouping

    Item {
        width: 1
        height: line.WindowChromeScope.controlTop
    }

    ContentColumn {
        id: column
        width: line.width
        lineInsets: true
    }

    Item {
        width: 1
        height: 8
    }
}
