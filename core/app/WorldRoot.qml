import QtQuick

// Home of the app role. The signed-in shell and the sign-in screen mount here once built;
// until then it shows the product name.
Rectangle {
    color: "#121214"

    Text {
        anchors.centerIn: parent
        text: "Lyrette"
        textFormat: Text.PlainText
        color: "#f2f2f5"
        font.pixelSize: 28
        font.weight: Font.DemiBold
    }
}
