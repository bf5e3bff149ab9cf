import QtQuick
import Lyrette.Core
import Lyrette.Shell

// The drop slot's card: a record standing out of its sleeve beside the caption and, when a
// conversation claims the drop, the name of the person the letter goes to.
FloatingSurface {
    id: slip
    objectName: "dropSlip"

    property string caption
    property string letterTo
    property bool landed: false
    property real maximumWidth: 560

    // The text column shrinks to what is left of the card's maximum width.
    readonly property real textWidth: Math.max(0, Math.min(Math.max(caption.implicitWidth, name.visible ? name.implicitWidth : 0), slip.maximumWidth - 16 - 32 - picture.width - 24))

    radius: 24
    implicitWidth: 16 + picture.width + 24 + texts.width + 32
    implicitHeight: 16 + Math.max(picture.height, texts.height) + 16
    width: implicitWidth
    height: implicitHeight
    Accessible.role: Accessible.AlertMessage
    Accessible.name: slip.letterTo !== "" ? slip.caption + " " + slip.letterTo : slip.caption

    RecordOverSleeve {
        id: picture
        x: slip.LayoutMirroring.enabled ? slip.width - 16 - width : 16
        anchors.verticalCenter: parent.verticalCenter
        landed: slip.landed
    }

    Column {
        id: texts
        x: slip.LayoutMirroring.enabled ? 32 : 16 + picture.width + 24
        anchors.verticalCenter: parent.verticalCenter
        width: slip.textWidth

        Text {
            id: caption
            objectName: "dropSlipCaption"
            width: texts.width
            text: slip.caption
            textFormat: Text.PlainText
            elide: Text.ElideRight
            readonly property var style: slip.letterTo !== "" ? AppThemeContext.textMuted.bodySmall : AppThemeContext.textTheme.bodyMedium
            color: style.color
            font: style.font
            Accessible.ignored: true
        }

        Text {
            id: name
            objectName: "dropSlipName"
            visible: slip.letterTo !== ""
            width: texts.width
            text: slip.letterTo
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            color: AppThemeContext.textTheme.titleSmall.color
            font: AppThemeContext.textTheme.titleSmall.font
            Accessible.ignored: true
        }
    }
}
