import QtQuick
import Lyrette.Core

// The reading column: the content is never wider than 640 and stands centred; with line insets
// it takes the full width, padded so that it lines up with the column and stays clear of the
// window chrome's line span.
Item {
    id: column

    property bool lineInsets: false
    // Off for content placed below the title strip: the chrome's buttons are not beside it.
    property bool clearsChrome: true
    default property alias content: body.data

    readonly property real chromeLeft: column.clearsChrome ? WindowChromeScope.lineSpanLeft : 0
    readonly property real chromeRight: column.clearsChrome ? WindowChromeScope.lineSpanRight : 0
    readonly property real leftInset: column.lineInsets ? ViewMetrics.leftLineInset(column.width, column.chromeLeft, column.chromeRight) : 0
    readonly property real rightInset: column.lineInsets ? ViewMetrics.rightLineInset(column.width, column.chromeLeft, column.chromeRight) : 0

    implicitHeight: body.childrenRect.height

    Item {
        id: body
        objectName: "contentColumnBody"
        x: column.lineInsets ? column.leftInset : (column.width - width) / 2
        width: column.lineInsets ? column.width - column.leftInset - column.rightInset : Math.min(column.width, 640)
        height: column.height
    }
}
