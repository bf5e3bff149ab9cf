import QtQuick
import Lyrette.Core

// A sheet's header: the title on one line, an optional muted subtitle, and with `back` a back
// button that closes this sheet.
Row {
    id: header

    property string title
    property string subtitle
    property bool back: false

    spacing: 8
    width: parent ? parent.width : implicitWidth

    TappableArea {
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
        width: header.width - (header.back ? 48 + 8 : 0)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            width: parent.width
            text: header.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: AppThemeContext.textTheme.titleMedium.color
            font: AppThemeContext.textTheme.titleMedium.font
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
