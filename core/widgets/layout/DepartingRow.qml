import QtQuick

// A list row that leaves: fades and collapses upwards over 300 ms (ease-in cubic); coming back
// runs the other way. A row first built departing starts collapsed and invisible.
Item {
    id: row

    property bool departing: false
    // Set while a list hands this row another item: it takes that item's presence at once.
    property bool recycling: false
    default property alias content: body.data

    // 1 shown, 0 departed.
    property real presence: row.departing ? 0 : 1

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height * row.presence
    height: implicitHeight
    clip: row.presence < 1

    Behavior on presence  {
        enabled: !row.recycling
        NumberAnimation {
            duration: 300
            easing.type: Easing.InCubic
        }
    }

    Item {
        id: body
        width: row.width
        height: childrenRect.height
        opacity: row.presence
    }
}
