import QtQuick

// The application view: shows its home page filling the window.
Item {
    id: app

    property Component home

    Loader {
        id: page
        objectName: "home"
        anchors.fill: parent
        focus: true
        sourceComponent: app.home
    }
}
