import QtQuick

// A short state read out to screen readers ("Sent"): an alert named by its text while it has
// one. It draws nothing but stays in the tree, which an opacity of 0 would take it out of.
Text {
    id: notice

    property string message

    width: 1
    height: 1
    text: notice.message
    textFormat: Text.PlainText
    color: "transparent"
    Accessible.role: Accessible.AlertMessage
    Accessible.name: notice.message
    Accessible.ignored: notice.message === ""
}
