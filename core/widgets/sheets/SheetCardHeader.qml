import QtQuick
import Lyrette.Core

// A sheet's header: the title on one line, an optional muted subtitle, and with `back` a back
// button that closes this sheet. A title too long for its line (a long translation beside the
// back button) shrinks a little before it is cut.
Row {
    id: header
    objectName: "sheetHeader"

    property string title
    property string subtitle
    property bool back: false

    spacing: 8
    width: parent ? parent.width : implicitWidth

    // The title's width beside the back button.
    readonly property real room: Math.max(0, header.width - (header.back ? back.width + header.spacing : 0))
    readonly property var fit: TextFit.fit(header.title, AppThemeContext.textTheme.titleMedium.font, header.room, 1, AppThemeContext.textTheme.titleSmall.font.pixelSize, AppThemeContext.textTheme.titleSmall.font.pixelSize)

    TappableArea {
        id: back
        objectName: "sheetBack"
        visible: header.back
        radius: 9999
        accessibleName: LocaleScope.texts.commonBack
        action: function () {
            header.SheetStack.pop();
        }

        Item {
            width: 36
            height: 36

            IconGlyph {
                anchors.centerIn: parent
                name: "arrow_back"
                size: 20
            }
        }
    }

    Column {
        width: header.room
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            objectName: "sheetTitle"
            width: parent.width
            text: header.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: AppThemeContext.textTheme.titleMedium.color
            font: header.fit.font
            Accessible.role: Accessible.Heading
            Accessible.name: header.title
        }

        Text {
            visible: header.subtitle !== ""
            width: parent.width
            text: header.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppThemeContext.textMuted.bodySmall.color
            font: AppThemeContext.textMuted.bodySmall.font
        }
    }
}
