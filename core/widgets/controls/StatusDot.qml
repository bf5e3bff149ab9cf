import QtQuick

// A 7 px dot with a 1 px border.
Rectangle {
    property color fill
    property color borderColor

    width: 7
    height: 7
    radius: 3.5
    color: fill
    border.width: 1
    border.color: borderColor
    Accessible.ignored: true
}
