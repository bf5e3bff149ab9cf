import QtQuick

// A one-line label at its natural width (4 px before it, 8 after), cut off at the room it gets
// (the label's width): opaque up to 28 px before the cut, fading out to it; fully transparent in
// 28 px or less. The fade is drawn as opacity steps, which every scene graph backend draws alike.
Item {
    id: label

    property string text
    property font font
    property color color

    readonly property real room: label.width

    clip: true
    implicitHeight: metrics.implicitHeight
    Accessible.ignored: true

    Text {
        id: metrics
        visible: false
        text: label.text
        textFormat: Text.PlainText
        font: label.font
    }

    Row {
        objectName: "fadeRow"
        anchors.verticalCenter: parent.verticalCenter
        visible: label.room > 28

        Repeater {
            // The solid part, then 28 px of fade in seven 4 px steps, in the label's coordinates.
            model: 8

            Item {
                required property int index
                readonly property real start: index === 0 ? 0 : label.room - 28 + (index - 1) * 4
                readonly property real end: index === 0 ? label.room - 28 : start + 4

                objectName: "fadeStep" + index
                width: Math.max(0, end - start)
                height: metrics.implicitHeight
                clip: true
                opacity: index === 0 ? 1 : 1 - (index - 0.5) / 7

                Text {
                    x: 4 - parent.start
                    text: label.text
                    textFormat: Text.PlainText
                    wrapMode: Text.NoWrap
                    font: label.font
                    color: label.color
                }
            }
        }
    }
}
