import QtQuick
import Lyrette.Core

// Places the search field below the title strip, in the reading column, 8 px above what follows.
// The column keeps clear of the caption buttons: in a narrow window the title strip's buttons
// would otherwise cover the pill's trailing end. Laid out by bindings, not a positioner, so the
// line has its height as soon as it is made (a list's header then lays out once).
Item {
    id: line

    default property alias field: column.content

    // The search field among the children (it has a placeholder and the width of its glyphs).
    property Item pill: null
    Component.onCompleted: {
        for (let i = 0; i < line.field.length; ++i) {
            if (line.field[i].placeholder !== undefined && line.field[i].sideWidth !== undefined)
                line.pill = line.field[i];
        }
    }

    // When the placeholder cannot be read beside the caption buttons even at the smallest hint
    // size, the field leaves the title strip for the room of the whole column below it.
    readonly property real stripRoom: line.width - ViewMetrics.leftLineInset(line.width, WindowChromeScope.lineSpanLeft, WindowChromeScope.lineSpanRight) - ViewMetrics.rightLineInset(line.width, WindowChromeScope.lineSpanLeft, WindowChromeScope.lineSpanRight) - (line.pill ? line.pill.sideWidth : 0)
    readonly property bool belowStrip: line.pill !== null && WindowChromeScope.chrome.present && TextFit.fit(line.pill.placeholder, AppThemeContext.textTheme.bodyMedium.font, line.stripRoom, 1, AppThemeContext.textTheme.bodyMedium.font.pixelSize, AppThemeContext.textTheme.labelSmall.font.pixelSize).overflows

    width: parent ? parent.width : implicitWidth
    implicitHeight: column.y + column.height + 8
    Accessible.role: Accessible.Grouping

    ContentColumn {
        id: column
        objectName: "searchPillColumn"
        y: line.belowStrip ? line.WindowChromeScope.contentTop : line.WindowChromeScope.controlTop
        width: line.width
        lineInsets: true
        clearsChrome: !line.belowStrip
    }
}
