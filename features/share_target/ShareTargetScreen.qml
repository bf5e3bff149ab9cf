import QtQuick

// Home of the share-target window. The composer (signed in) and the sign-in card come with
// the share-target feature; until then it shows the product name.
Rectangle {
    color: "#121214"

    Text {
        anchors.centerIn: parent
        text: "Lyrette"
        textFormat: Text.PlainText
        color: "#f2f2f5"
        font.pixelSize: 22
    }
}
