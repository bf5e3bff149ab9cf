import QtQuick

// A list row that leaves: fades and collapses upwards over 300 ms (ease-in cubic); coming back
// runs the other way. A row first built departing starts collapsed and invisible. Its content
// lies directly in it (a list builds many rows: no inner item per row).
Item {
    id: row

    property bool departing: false
    // Set while a list hands this row another item: it takes that item's presence at once.
    property bool recycling: false

    // 1 shown, 0 departed.
    property real presence: row.departing ? 0 : 1

    implicitWidth: row.childrenRect.width
    implicitHeight: row.childrenRect.height * row.presence
    height: implicitHeight
    clip: row.presence < 1
    opacity: row.presence

    Behavior on presence  {
        enabled: !row.recycling
        NumberAnimation {
            duration: 300
            easing.type: Easing.InCubic
        }
    }
}
