import QtQuick
import Lyrette.Core

// A note behind a 3-pixel rule on the start side: the note text, or a child view in its place
// (faint: the lighter rule, as under a removed note).
Item {
    id: quote

    property string text
    property bool faint: false
    // A view shown instead of the text.
    default property alias child: holder.data

    readonly property bool hasChild: holder.children.length > 0

    implicitWidth: 15 + (quote.hasChild ? holder.childrenRect.width : note.implicitWidth)
    implicitHeight: quote.hasChild ? holder.childrenRect.height : note.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: quote.hasChild ? "" : quote.text
    Accessible.ignored: quote.hasChild

    Rectangle {
        objectName: "quoteRule"
        x: quote.LayoutMirroring.enabled ? quote.width - 3 : 0
        width: 3
        height: quote.height
        radius: 1.5
        color: quote.faint ? AppThemeContext.colors.outlineVariant : AppThemeContext.colors.onSurfaceVariant
    }

    Text {
        id: note
        objectName: "quoteText"
        visible: !quote.hasChild
        x: quote.LayoutMirroring.enabled ? 0 : 15
        width: quote.width - 15
        text: quote.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: AppThemeContext.textTheme.bodyMedium.font
        color: AppThemeContext.textTheme.bodyMedium.color
        Accessible.ignored: true
    }

    Item {
        id: holder
        x: quote.LayoutMirroring.enabled ? 0 : 15
        width: quote.width - 15
        height: childrenRect.height
    }
}
