import QtQuick
import Lyrette.Core

// Shown when the start-up load fails: the error with a retry, or a loading line while a
// retry runs.
FocusScope {
    id: screen

    required property StartupFailureState failure

    Rectangle {
        anchors.fill: parent
        color: "#121214"
    }

    Column {
        anchors.centerIn: parent
        spacing: 20

        Text {
            objectName: "loading"
            visible: screen.failure.retrying
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Loading"
            textFormat: Text.PlainText
            color: "#a8a8b3"
            font.pixelSize: 16
        }

        Text {
            objectName: "message"
            visible: !screen.failure.retrying
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Couldn't start the app"
            textFormat: Text.PlainText
            color: "#f2f2f5"
            font.pixelSize: 18
        }

        Rectangle {
            id: retryButton
            objectName: "retry"
            visible: !screen.failure.retrying
            anchors.horizontalCenter: parent.horizontalCenter
            width: label.implicitWidth + 40
            height: 40
            radius: 20
            color: tap.pressed ? "#3a3a44" : "#2a2a32"
            border.width: activeFocus ? 2 : 0
            border.color: "#8ab4ff"
            focus: true
            activeFocusOnTab: true

            Accessible.role: Accessible.Button
            Accessible.name: label.text
            Accessible.onPressAction: screen.failure.retry()
            Keys.onReturnPressed: screen.failure.retry()
            Keys.onEnterPressed: screen.failure.retry()
            Keys.onSpacePressed: screen.failure.retry()

            Text {
                id: label
                anchors.centerIn: parent
                text: "Retry"
                textFormat: Text.PlainText
                color: "#f2f2f5"
                font.pixelSize: 15
            }

            TapHandler {
                id: tap
                onTapped: screen.failure.retry()
            }
        }
    }
}
