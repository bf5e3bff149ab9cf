import QtQuick
import Lyrette.Core

// Places the search field below the title strip, in the reading column, 8 px above what follows.
// The column keeps clear of the caption buttons: in a narrow window the title strip's buttons
// would otherwise cover the pill's trailing end. Laid out by bindings, not a positioner, so the
// line has its height as soon as it is made (a list's header then lays out once).
Item {
    id: line

    default property alias field: column.content

    width: parent ? parent.width : implicitWidth
    implicitHeight: column.y + column.height + 8
    Accessible.role: Accessible.Grouping

    ContentColumn {
        id: column
        y: line.WindowChromeScope.controlTop
        width: line.width
        lineInsets: true
    }
}
