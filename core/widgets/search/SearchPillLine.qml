import QtQuick
import Lyrette.Core

// Places the search field below the title strip, in the reading column, 8 px above what follows.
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
    }

    Item {
        width: 1
        height: 8
    }
}
